// The GUI driver and the in-process watcher against boxes shown back to back: each box is recorded once, in
// order, with its caption, text, owner and icon, and answered with OK.
#include "gui_driver.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <string>

struct ShownBox {
    const char* text;
    int owned;
    UINT icon;
};

static const ShownBox kShown[] = {
    {"first, plain", 0, 0},                             // no owner, no icon
    {"second, with the error icon", 0, MB_ICONERROR},   // no owner
    {"third, owned", 1, 0},                             // no icon
    {"fourth, owned, with the error icon", 1, MB_ICONERROR},
    {"fifth,\nof two lines", 0, 0},
};
static const int kShownCount = sizeof kShown / sizeof kShown[0];
static const char kCaption[] = "Box driver test";

// Shows every box of the table in turn, with no pause between them; returns how many were answered with OK.
static int ShowBoxes(void)
{
    HWND owner = CreateWindowA("STATIC", "owner", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    int answeredOk = 0;
    for (const ShownBox& box : kShown)
        answeredOk += MessageBoxA(box.owned ? owner : NULL, box.text, kCaption, MB_OK | box.icon) == IDOK;
    DestroyWindow(owner);
    return answeredOk;
}

static void ExpectShownBoxes(const DriverBox* boxes, int count)
{
    ASSERT_EQ(kShownCount, count);
    for (int i = 0; i < count; i++) {
        EXPECT_STREQ(kCaption, boxes[i].caption) << i;
        EXPECT_STREQ(kShown[i].text, boxes[i].text) << i;
        EXPECT_EQ(kShown[i].owned, boxes[i].owned) << kShown[i].text;
        EXPECT_EQ(kShown[i].icon != 0, boxes[i].errorIcon) << kShown[i].text;
    }
}

// This program, run as the driven child that shows the table's boxes.
static std::string ShowBoxesCommandLine(void)
{
    char self[MAX_PATH];
    GetModuleFileNameA(NULL, self, sizeof self);
    return std::string("\"") + self + "\" --show-boxes";
}

TEST(BoxDriver, RecordsAndAnswersEachBoxOfTheDrivenProgramOnce)
{
    std::string commandLine = ShowBoxesCommandLine();
    DriverRun* run = (DriverRun*)calloc(1, sizeof *run);
    ASSERT_TRUE(DriveProgram(commandLine.c_str(), NULL, NULL, 30000, run));
    EXPECT_FALSE(run->timedOut);
    EXPECT_EQ((DWORD)kShownCount, run->exitCode) << "boxes answered with OK";
    ExpectShownBoxes(run->boxes, run->boxCount);
    for (int i = 1; i < run->boxCount; i++)
        EXPECT_LE(run->boxes[i - 1].atMs, run->boxes[i].atMs);
    free(run);
}

static HWND gOtherDialog;

static void CALLBACK TakeForeground(HWND, UINT, UINT_PTR, DWORD)
{
    SetForegroundWindow(gOtherDialog);
}

// Wine calls the driven thread's hook with the next window in line when one of its boxes hides while another
// program holds the foreground: that program's dialog must be neither recorded nor answered.
TEST(BoxDriver, LeavesTheDialogOfAnotherProgramAlone)
{
    HWND other =
        CreateWindowA("#32770", "another program", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, NULL, NULL, NULL, NULL);
    ASSERT_NE((HWND)NULL, other);
    gOtherDialog = other;
    UINT_PTR timer = SetTimer(NULL, 0, 1, TakeForeground);
    std::string commandLine = ShowBoxesCommandLine();
    DriverRun* run = (DriverRun*)calloc(1, sizeof *run);
    ASSERT_TRUE(DriveProgram(commandLine.c_str(), NULL, NULL, 30000, run));
    EXPECT_FALSE(run->timedOut);
    ExpectShownBoxes(run->boxes, run->boxCount);
    free(run);
    KillTimer(NULL, timer);
    DestroyWindow(other);
}

TEST(BoxWatcher, RecordsAndAnswersEachBoxOfThisThreadOnce)
{
    ASSERT_TRUE(BoxWatcherStart());
    EXPECT_EQ(0, BoxWatcherStart()) << "a second start while one runs";
    EXPECT_EQ(kShownCount, ShowBoxes());
    EXPECT_EQ(1, BoxWatcherStop());
    EXPECT_EQ(0, BoxWatcherStop());

    DriverBox boxes[DRIVER_MAX_BOXES];
    int count = BoxWatcherCount();
    for (int i = 0; i < count && i < DRIVER_MAX_BOXES; i++)
        ASSERT_TRUE(BoxWatcherGet(i, &boxes[i]));
    EXPECT_FALSE(BoxWatcherGet(count, &boxes[0]));
    ExpectShownBoxes(boxes, count);

    // A new watch starts with no boxes.
    ASSERT_TRUE(BoxWatcherStart());
    EXPECT_EQ(0, BoxWatcherCount());
    BoxWatcherStop();
}

int main(int argc, char** argv)
{
    if (argc == 2 && strcmp(argv[1], "--show-boxes") == 0)
        return ShowBoxes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
