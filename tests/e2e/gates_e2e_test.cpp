// The gates of the update run, end to end on the real executable: the release detected from each size,
// every stop with its box, and the log lines before it.
#include "e2e_support.h"
#include "release_table.h"
#include "fixtures.h"
#include "test_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>

static const char kRoot[] = "C:\\tidewar-e2e-gates";
static const char kGame[] = "C:\\tidewar-e2e-gates\\Game";
// Box texts are compared whole, so a change of wording or punctuation in the utility must be
// repeated here.
static const char kNotFound[] = "Can't find the game Tidewar on this system, You must have the game installed for "
                                "this update to work correctly.";
static const char kNoVersion[] = "Can't find the version number for Tidewar!";
static const char kInstalled[] = "This update is already installed.";
static const char kOlder[] = "This update is older than the current version of Tidewar.";
static const char kNoSpace[] = "You need at least 37mb of free harddrive space for this update to install!";
static const char kDone[] = "Tidewar is now updated!\nTo Exit click on the X in the upper right corner.";

// A stop: exactly one box, owned by the main window, and the log as it stood.
static void ExpectStop(const DriverRun* run, const char* text, int errorIcon, int logLines)
{
    // A fatal check, because the lines below read boxes[0]; with no box, the message falls back to
    // an empty string.
    ASSERT_EQ(1, run->boxCount) << (run->boxCount ? run->boxes[0].text : "");
    EXPECT_STREQ("Tidewar Update", run->boxes[0].caption);
    EXPECT_STREQ(text, run->boxes[0].text);
    EXPECT_EQ(1, run->boxes[0].owned);
    EXPECT_EQ(errorIcon, run->boxes[0].errorIcon);
    // Counts the lines logged when the box appeared, not at the end of the run.
    EXPECT_EQ(logLines, run->boxes[0].logCount);
    // A stop ends the run without the driver closing the main window, and the exit code is 0 even
    // under an error icon.
    EXPECT_EQ(0, run->windowClosed);
    EXPECT_EQ(0u, run->exitCode);
}
#define EXPECT_STOP(run, text, errorIcon, logLines) AT_CALLER(ExpectStop(run, text, errorIcon, logLines))

class GatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RemoveTree(kRoot);
        ASSERT_TRUE(MakeDirectories(kGame));
    }
    void TearDown() override
    {
        // The registration is machine-wide, so one left behind would be visible to later tests.
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kTestLobbyKey);
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kTestPublisherKey);
        RemoveTree(kRoot);
    }
    void Install(DWORD exeSize)
    {
        ASSERT_TRUE(SetLobbyRegistration(kGame, "Tidewar.exe"));
        ASSERT_TRUE(WriteFileOfSize("C:\\tidewar-e2e-gates\\Game\\Tidewar.exe", exeSize));
    }
};

TEST_F(GatesTest, EachKnownSizeMeetsItsGate)
{
    struct Case {
        const char* version;
        const char* stop;   // null: passes every gate
        int errorIcon;
        // Read when stop is null, just as errorIcon is read when stop is set.
        const char* edition;
    };
    // The outcome of the gates for every known release; its size comes from the release table.
    // clang-format off
    const Case cases[] = {
        {"1.0.0", NULL, 0, "US"},           {"1.1.0", NULL, 0, "US"},
        {"1.2.0", NULL, 0, "US"},           {"1.3.0", kInstalled, 0, NULL},
        {"1.3.1", NULL, 0, "US"},           {"1.3.2", NULL, 0, "US"},
        {"1.3.3", NULL, 0, "US"},           {"2.0.5", NULL, 0, "International"},
        {"2.1.0", kInstalled, 0, NULL},     {"2.1.1", NULL, 0, "International"},
        {"2.2.2", kOlder, 1, NULL},         {"2.2.3", kOlder, 1, NULL},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // The framework calls SetUp once per test, not per case; this call empties the folder so
        // that no executable of the previous case remains.
        SetUp();
        Install(ReleaseSize(c.version));
        DriverRun* run = RunUtility(kRoot);
        EXPECT_STARTUP_LINES(run);
        ASSERT_GE(run->logCount, 5);
        // The registered folder has no trailing backslash; the logged destination must have gained
        // one.
        EXPECT_STREQ("Destination is C:\\tidewar-e2e-gates\\Game\\", run->log[3]);
        EXPECT_EQ(std::string("Current Version: ") + c.version, run->log[4]);
        if (c.stop) {
            EXPECT_STOP(run, c.stop, c.errorIcon, 5);
        } else {
            // Passing cases also need C: to have the 37 MiB that the free-space gate asks for, or
            // they stop with five lines.
            ASSERT_GE(run->logCount, 7);
            // Just the prefix is compared, since the amount depends on the machine.
            EXPECT_EQ(0, strncmp(run->log[5], "Free Space: ", 12)) << run->log[5];
            EXPECT_EQ(std::string("Updating ") + c.edition + " version", run->log[6]);
            ASSERT_GE(run->boxCount, 1);
            EXPECT_GE(run->boxes[0].logCount, 7);   // no gate stopped the run
        }
        delete run;
    }
}

TEST_F(GatesTest, NewestUsReleaseCompletesWithNothingToDo)
{
    // No row of the US table is newer than "1.3.3": completion, the window stays until closed.
    Install(ReleaseSize("1.3.3"));
    DriverRun* run = RunUtility(kRoot);
    ASSERT_EQ(1, run->boxCount);
    EXPECT_STREQ(kDone, run->boxes[0].text);
    EXPECT_EQ(1, run->boxes[0].owned);
    EXPECT_EQ(0, run->boxes[0].errorIcon);
    // Three startup lines, destination, version, free space and edition make seven; completion
    // itself adds none.
    EXPECT_EQ(7, run->logCount);
    EXPECT_EQ(1, run->windowClosed);
    EXPECT_EQ(0u, run->exitCode);
    delete run;
}

TEST_F(GatesTest, GameNotFoundOrNotIdentified)
{
    // 303 characters, past MAX_PATH (260). The string must outlive the table, which keeps its
    // c_str pointer.
    std::string tooLong = "C:\\" + std::string(300, 'x');
    struct Case {
        const char* name;
        const char* directory;   // "-" leaves the value out
        const char* file;
        DWORD exeSize;   // 0: no executable
        const char* text;
        // 4 when the executable was found but its size is unknown, as the destination is logged by
        // then; 3 when the game was not found.
        int logLines;
    };
    const Case cases[] = {
        {"size one byte short of 1.3.3", kGame, "Tidewar.exe", 467690, kNoVersion, 4},
        {"size one byte past 1.3.3", kGame, "Tidewar.exe", 467692, kNoVersion, 4},
        {"no executable", kGame, "Tidewar.exe", 0, kNotFound, 3},
        {"no registry key", NULL, NULL, ReleaseSize("1.3.3"), kNotFound, 3},
        {"no CurrentDirectory", "-", "Tidewar.exe", ReleaseSize("1.3.3"), kNotFound, 3},
        {"no File", kGame, "-", ReleaseSize("1.3.3"), kNotFound, 3},
        {"CurrentDirectory too long", tooLong.c_str(), "Tidewar.exe", ReleaseSize("1.3.3"), kNotFound, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.exeSize) {
            ASSERT_TRUE(WriteFileOfSize("C:\\tidewar-e2e-gates\\Game\\Tidewar.exe", c.exeSize));
        }
        // SetUp leaves the registry alone, so the key of the previous case has to be deleted here.
        // This branch also keeps the null directory and file away from strcmp.
        if (c.directory == NULL) {
            DeleteRegistryTree(HKEY_LOCAL_MACHINE, kTestLobbyKey);
        } else {
            ASSERT_TRUE(SetLobbyRegistration(strcmp(c.directory, "-") ? c.directory : NULL,
                                             strcmp(c.file, "-") ? c.file : NULL));
        }
        DriverRun* run = RunUtility(kRoot);
        EXPECT_STARTUP_LINES(run);
        EXPECT_STOP(run, c.text, 1, c.logLines);
        delete run;
    }
}

// The drive tests run under cmake/with-drive, which maps a RAM disk of a chosen size as TIDEWAR_TEST_DRIVE.
static std::string TestDrive()
{
    const char* drive = getenv("TIDEWAR_TEST_DRIVE");
    return drive ? drive : "";
}

class DriveTest : public ::testing::Test {
protected:
    std::string game;
    void SetUp() override
    {
        // A skip leaves SetUp before game is set; TearDown still runs, hence its check for an
        // empty path.
        if (TestDrive().empty())
            GTEST_SKIP() << "needs a RAM disk drive (run through cmake/with-drive)";
        game = TestDrive() + ":\\Game";
        ASSERT_TRUE(MakeDirectories(game.c_str()));
        ASSERT_TRUE(SetLobbyRegistration(game.c_str(), "Tidewar.exe"));
        ASSERT_TRUE(WriteFileOfSize((game + "\\Tidewar.exe").c_str(), ReleaseSize("1.3.3")));
    }
    void TearDown() override
    {
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kTestLobbyKey);
        if (!game.empty())
            RemoveTree(game.c_str());
    }
    unsigned long long FreeBytes()
    {
        ULARGE_INTEGER available, total, free;
        EXPECT_TRUE(GetDiskFreeSpaceExA((TestDrive() + ":\\").c_str(), &available, &total, &free));
        // The drive's total free bytes, not the share available to the calling user.
        return free.QuadPart;
    }
};

// The drive holds 37 MiB plus the executable's pages: exactly 0x2500000 bytes stay free.
TEST_F(DriveTest, ExactThresholdPassesOneByteFewerStops)
{
    // 37 * 1024 * 1024 = 0x2500000 bytes, logged as 37 * 1024 = 37888k. A RAM disk of another size
    // fails here, before the utility runs.
    ASSERT_EQ(0x2500000ull, FreeBytes());
    // The current directory is on C:, so files written there do not use up the measured drive.
    DriverRun* run = RunUtility("C:\\");
    ASSERT_GE(run->logCount, 7);
    EXPECT_STREQ("Free Space: 37888k", run->log[5]);
    EXPECT_STREQ("Updating US version", run->log[6]);
    ASSERT_EQ(1, run->boxCount);
    EXPECT_STREQ(kDone, run->boxes[0].text);
    delete run;

    ASSERT_TRUE(WriteFileOfSize((game + "\\one-byte").c_str(), 1));
    // The one-byte file takes a whole allocation unit, so free space falls by more than a byte;
    // the check asks just for less than the threshold.
    ASSERT_LT(FreeBytes(), 0x2500000ull);
    run = RunUtility("C:\\");
    // Five lines: a run stopped for space does not log the free-space figure.
    EXPECT_STOP(run, kNoSpace, 1, 5);
    delete run;
}

// A figure past 2 TiB in units of 1024 bytes passes 2^31: it is logged unsigned and whole.
TEST_F(DriveTest, FreeSpaceAboveTwoTebibytesIsLoggedTrue)
{
    // Measured before the run and compared exactly, so nothing may change the drive's free space
    // in between. Release 1.3.3 has no update to install.
    unsigned long long freeBytes = FreeBytes();
    // 0x80000000 units of 1024 bytes are 2 TiB; above that, a signed 32-bit figure would print as
    // negative.
    ASSERT_GT(freeBytes >> 10, 0x80000000ull);
    DriverRun* run = RunUtility("C:\\");
    ASSERT_GE(run->logCount, 6);
    EXPECT_EQ("Free Space: " + std::to_string(freeBytes >> 10) + "k", run->log[5]);
    delete run;
}
