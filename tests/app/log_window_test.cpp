// The log window as the player sees it: class, window and list box fields, LogPrintf's line splitting.
#include "log_window.h"
#include "update.h"
#include "test_text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// Checks one real log window shared by the whole suite. It is created once, and the list box is
// emptied before a test, so line counts start from zero while the window's size and position carry
// over. Tests send messages or call LogPrintf and read the result back from the window itself. The
// size checks rely on running in the order written, because the resizing test does not restore the
// original size.
class LogWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Before the list box exists nothing is added.
        EXPECT_EQ(0, LogPrintf("Copying %s\n", "early.txt"));
        // Set before the window is created; the class is later looked up under this same instance.
        gUpdate.instance = GetModuleHandleA(NULL);
        CreateLogWindow();
    }
    void SetUp() override { SendMessageA((HWND)gUpdate.logList, LB_RESETCONTENT, 0, 0); }
};

TEST_F(LogWindowTest, ClassAndWindowFields)
{
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    ASSERT_TRUE(GetClassInfoExA((HINSTANCE)gUpdate.instance, "UpdateEXE", &windowClass));
    EXPECT_EQ(0x23u, windowClass.style);
    EXPECT_EQ((WNDPROC)MainWndProc, windowClass.lpfnWndProc);
    EXPECT_EQ(0, windowClass.cbClsExtra);
    EXPECT_EQ(0, windowClass.cbWndExtra);
    EXPECT_EQ(LoadCursorA(NULL, IDC_ARROW), windowClass.hCursor);
    EXPECT_EQ(LoadIconA(NULL, IDI_APPLICATION), windowClass.hIcon);
    // Switched to the null brush once the main window exists.
    EXPECT_EQ((ULONG_PTR)GetStockObject(NULL_BRUSH), GetClassLongPtrA((HWND)gUpdate.mainWindow, GCLP_HBRBACKGROUND));

    char title[64] = "";
    GetWindowTextA((HWND)gUpdate.mainWindow, title, sizeof title);
    EXPECT_STREQ("REZ Update Utility", title);
    EXPECT_FALSE(IsWindowVisible((HWND)gUpdate.mainWindow));
    // Windows adds WS_CLIPSIBLINGS to a top-level window by itself, and likewise the window edge
    // style below, so both are masked out before comparing.
    EXPECT_EQ((LONG)WS_OVERLAPPEDWINDOW, GetWindowLongA((HWND)gUpdate.mainWindow, GWL_STYLE) & ~WS_CLIPSIBLINGS);
    EXPECT_EQ(0, GetWindowLongA((HWND)gUpdate.mainWindow, GWL_EXSTYLE) & ~WS_EX_WINDOWEDGE);

    RECT window;
    GetWindowRect((HWND)gUpdate.mainWindow, &window);
    EXPECT_EQ(560, window.right - window.left);
    EXPECT_EQ(400, window.bottom - window.top);
    // Centred on the primary screen: at 1920 by 1080 the window starts at 680, 340.
    EXPECT_EQ((GetSystemMetrics(SM_CXSCREEN) - 560) / 2, window.left);
    EXPECT_EQ((GetSystemMetrics(SM_CYSCREEN) - 400) / 2, window.top);
}

TEST_F(LogWindowTest, ListBoxFields)
{
    EXPECT_EQ((HWND)gUpdate.logList, GetDlgItem((HWND)gUpdate.mainWindow, 101));
    char className[32] = "";
    GetClassNameA((HWND)gUpdate.logList, className, sizeof className);
    EXPECT_STRCASEEQ("ListBox", className);
    char text[64] = "";
    GetWindowTextA((HWND)gUpdate.logList, text, sizeof text);
    EXPECT_STREQ("Output Messages", text);
    EXPECT_EQ(0x50201180u, (DWORD)GetWindowLongA((HWND)gUpdate.logList, GWL_STYLE) & 0xFFFFFFFFu);
    EXPECT_EQ(GetStockObject(SYSTEM_FIXED_FONT), (HGDIOBJ)SendMessageA((HWND)gUpdate.logList, WM_GETFONT, 0, 0));
}

TEST_F(LogWindowTest, ListBoxFollowsTheClientArea)
{
    // Starts one pixel larger than the client area; every resize brings it to the exact client size.
    RECT client, list;
    GetClientRect((HWND)gUpdate.mainWindow, &client);
    GetWindowRect((HWND)gUpdate.logList, &list);
    // Holds only until the first resize, so a test that changes the window's size must not be
    // placed before this one.
    EXPECT_EQ(client.right + 1, list.right - list.left);
    EXPECT_EQ(client.bottom + 1, list.bottom - list.top);

    LogPrintf("kept\n");
    const SIZE sizes[] = {{700, 500}, {300, 200}};
    for (SIZE size : sizes) {
        // The window belongs to this thread, so its size messages are handled before the call
        // returns and the list box can be measured at once.
        SetWindowPos((HWND)gUpdate.mainWindow, NULL, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        GetClientRect((HWND)gUpdate.mainWindow, &client);
        GetWindowRect((HWND)gUpdate.logList, &list);
        EXPECT_EQ(client.right, list.right - list.left) << size.cx;
        EXPECT_EQ(client.bottom, list.bottom - list.top) << size.cy;
    }
    // Resizing must keep the lines already logged.
    EXPECT_EQ(std::vector<std::string>{"kept"}, ListBoxLines((HWND)gUpdate.logList));
}

TEST_F(LogWindowTest, SplitsMessagesIntoLines)
{
    struct Case {
        const char* message;
        int added;
        std::vector<std::string> lines;
    };
    // Only \n separates lines, so a \r stays at the end of its line. Empty pieces are dropped and
    // not counted: "one\n\ntwo" adds two lines, and "\n" adds none.
    const Case cases[] = {
        {"Copying Fonts.zgf\n", 1, {"Copying Fonts.zgf"}},
        {"one\n\ntwo", 2, {"one", "two"}},
        {"\n\nlead and trail\n\n", 1, {"lead and trail"}},
        {"\n", 0, {}},
        {"", 0, {}},
        {"crlf\r\nnext", 2, {"crlf\r", "next"}},
        {"tab\tstays", 1, {"tab\tstays"}},
    };
    for (const Case& c : cases) {
        // SetUp empties the list once per test, not once per row.
        SendMessageA((HWND)gUpdate.logList, LB_RESETCONTENT, 0, 0);
        EXPECT_EQ(c.added, LogPrintf("%s", c.message)) << c.message;
        EXPECT_EQ(c.lines, ListBoxLines((HWND)gUpdate.logList)) << c.message;
    }
}

TEST_F(LogWindowTest, FormatsArgumentsAndCutsAt511)
{
    EXPECT_EQ(1, LogPrintf("Copying %s\n", "FullOcean.zgm"));
    // 600 characters are cut to 511, which with a terminator make 512 bytes; the rest is lost and
    // does not continue on a second line.
    std::string longLine(600, 'x');
    EXPECT_EQ(1, LogPrintf("%s", longLine.c_str()));
    std::vector<std::string> lines = ListBoxLines((HWND)gUpdate.logList);
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("Copying FullOcean.zgm", lines[0]);
    EXPECT_EQ(std::string(511, 'x'), lines[1]);
}

TEST_F(LogWindowTest, NewestLineStaysInView)
{
    for (int i = 0; i < 100; i++)
        LogPrintf("line %d\n", i);
    RECT client;
    GetClientRect((HWND)gUpdate.logList, &client);
    int itemHeight = (int)SendMessageA((HWND)gUpdate.logList, LB_GETITEMHEIGHT, 0, 0);
    int top = (int)SendMessageA((HWND)gUpdate.logList, LB_GETTOPINDEX, 0, 0);
    EXPECT_GE(top + client.bottom / itemHeight, 99);
}

TEST_F(LogWindowTest, CloseRequestPostsQuitWithoutDestroying)
{
    // SendMessageA returns after the handler has run, so the quit message is already waiting.
    SendMessageA((HWND)gUpdate.mainWindow, WM_CLOSE, 0, 0);
    MSG message;
    // Removing the message keeps it from ending a message loop that runs later on this thread.
    ASSERT_TRUE(PeekMessageA(&message, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(0u, message.wParam);
    EXPECT_TRUE(IsWindow((HWND)gUpdate.mainWindow));
}
