// Installation lookup against Wine's registry and file system: destination rules, the "File" value, values
// that do not fit, and the game paths built from them.
#include "game_lookup.h"
#include "registry.h"
#include "update.h"
#include "update_run.h"
#include "fixtures.h"
#include "test_files.h"
#include "test_folders.h"

#include <gtest/gtest.h>
#include <string>

static const char kGameDir[] = "C:\\tidewar-lookup-test\\Game";

// Gives each test a game folder holding a 1000-byte Tidewar.exe and a zeroed gUpdate. The
// registration is left to the test, since the directory and file values are what varies.
class GameLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears what a run that ended before TearDown may have left.
        RemoveTree("C:\\tidewar-lookup-test");
        ASSERT_TRUE(MakeDirectories(kGameDir));
        ASSERT_TRUE(WriteFileOfSize("C:\\tidewar-lookup-test\\Game\\Tidewar.exe", 1000));
        // gUpdate outlives a test, so without this a destination found by an earlier one could
        // satisfy a later check.
        memset(&gUpdate, 0, sizeof gUpdate);
    }
    void TearDown() override
    {
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kTestLobbyKey);
        RemoveTree("C:\\tidewar-lookup-test");
    }
};

// The first spelling has a backslash added, the second must not get another; both end as the same
// destination.
TEST_F(GameLookupTest, DestinationEndsInExactlyOneBackslash)
{
    const char* directories[] = {"C:\\tidewar-lookup-test\\Game", "C:\\tidewar-lookup-test\\Game\\"};
    for (const char* directory : directories) {
        ASSERT_TRUE(SetLobbyRegistration(directory, "Tidewar.exe"));
        EXPECT_EQ(1, LocateGame()) << directory;
        EXPECT_STREQ("C:\\tidewar-lookup-test\\Game\\", gUpdate.destinationDir) << directory;
        EXPECT_STREQ("Tidewar.exe", gUpdate.gameFileName);
    }
}

TEST_F(GameLookupTest, FileValueIsReducedToItsBaseName)
{
    // Only the destination directory decides where the executable is looked for.
    ASSERT_TRUE(SetLobbyRegistration(kGameDir, "D:\\elsewhere\\bin\\Tidewar.exe"));
    // Found although SetUp made the file in the game folder alone, since the D: path is cut to
    // Tidewar.exe before the lookup.
    EXPECT_EQ(1, LocateGame());
    char path[PATH_SIZE];
    ASSERT_EQ(1, MakeGamePath(path, gUpdate.gameFileName));
    EXPECT_STREQ("C:\\tidewar-lookup-test\\Game\\Tidewar.exe", path);
}

TEST_F(GameLookupTest, EmptyDirectoryIsTheRootOfTheCurrentDrive)
{
    ASSERT_TRUE(SetLobbyRegistration("", "no-such-game.exe"));
    // The lookup fails for want of the executable, but the destination has been set by then: the
    // empty value gains its backslash, and MakeGamePath builds on that.
    EXPECT_EQ(0, LocateGame());
    EXPECT_STREQ("\\", gUpdate.destinationDir);
    char path[PATH_SIZE];
    ASSERT_EQ(1, MakeGamePath(path, "ReadMePatch.txt"));
    EXPECT_STREQ("\\ReadMePatch.txt", path);
}

TEST_F(GameLookupTest, MissingKeyValuesOrExecutableAreNotFound)
{
    struct Case {
        const char* directory;
        const char* file;
    };
    // No key at all, then each value missing in turn, then a complete registration whose
    // executable does not exist. The third case relies on NULL removing a value: had kGameDir
    // stayed from the second, Tidewar.exe would be found.
    const Case cases[] = {{NULL, NULL}, {kGameDir, NULL}, {NULL, "Tidewar.exe"}, {kGameDir, "Missing.exe"}};
    for (const Case& c : cases) {
        if (c.directory == NULL && c.file == NULL)
            DeleteRegistryTree(HKEY_LOCAL_MACHINE, kTestLobbyKey);
        else
            ASSERT_TRUE(SetLobbyRegistration(c.directory, c.file));
        EXPECT_EQ(0, LocateGame()) << (c.directory ? c.directory : "-") << " " << (c.file ? c.file : "-");
    }
}

TEST_F(GameLookupTest, ValuesThatDoNotFitAreRefused)
{
    // Too long for its buffer, or filling it with no terminator and no room for the backslash.
    std::string tooLong = std::string("C:\\") + std::string(300, 'd');
    // 3 + 256 = 259 characters, which with the terminator take exactly 260 bytes; the added
    // backslash would need one more.
    std::string fills259 = std::string("C:\\") + std::string(256, 'd');
    std::string unterminated(260, 'u');
    // 256 characters and their terminator take 257 bytes.
    std::string fileTooLong(256, 'f');

    ASSERT_TRUE(SetLobbyRegistration(tooLong.c_str(), "Tidewar.exe"));
    EXPECT_EQ(0, LocateGame());
    ASSERT_TRUE(SetLobbyRegistration(fills259.c_str(), "Tidewar.exe"));
    EXPECT_EQ(0, LocateGame());
    ASSERT_TRUE(SetLobbyRegistration(NULL, "Tidewar.exe"));
    // Written raw so that the stored data is 260 bytes with no terminator among them. The call
    // before it left the directory unset.
    ASSERT_TRUE(SetLobbyValueRaw("CurrentDirectory", unterminated.data(), 260, REG_BINARY));
    EXPECT_EQ(0, LocateGame());
    ASSERT_TRUE(SetLobbyRegistration(kGameDir, fileTooLong.c_str()));
    EXPECT_EQ(0, LocateGame());

    char buffer[8];
    ASSERT_TRUE(SetLobbyValueRaw("File", "12345678", 8, REG_BINARY));
    // The 8 bytes fill the buffer and leave no room for a terminator, so the value is refused, not
    // cut.
    EXPECT_EQ(REGISTRY_TOO_LONG, ReadRegistryValue(HKEY_LOCAL_MACHINE, kTestLobbyKey, "File", buffer, 8, REG_SZ));
    char roomy[9];
    // One byte more is enough, and the text comes back terminated. The stored REG_BINARY type is
    // accepted although REG_SZ is passed.
    EXPECT_EQ(REGISTRY_FOUND, ReadRegistryValue(HKEY_LOCAL_MACHINE, kTestLobbyKey, "File", roomy, 9, REG_SZ));
    EXPECT_STREQ("12345678", roomy);
}

TEST_F(GameLookupTest, GamePathsNeverPass260Bytes)
{
    std::string directory = std::string("C:\\") + std::string(240, 'd') + "\\";   // 244 characters
    // Set directly, as MakeGamePath needs no existing folder and no lookup.
    strcpy(gUpdate.destinationDir, directory.c_str());
    char path[PATH_SIZE];
    EXPECT_EQ(1, MakeGamePath(path, "0123456789.abcd"));   // 259 characters: fits
    EXPECT_EQ(259u, strlen(path));
    // 244 + 20 = 264 characters do not fit. The path is emptied, so neither a shortened name nor
    // the previous result remains in it.
    EXPECT_EQ(0, MakeGamePath(path, "RegionalSeaLines.zgm"));
    EXPECT_STREQ("", path);
    // The folder part of the name is dropped, leaving 244 + 9 = 253 characters.
    EXPECT_EQ(1, MakeGamePath(path, "maps\\Extra.zgm"));
    EXPECT_EQ(directory + "Extra.zgm", path);
}

// The order is strict, so equal versions give 0, and an empty version is older than any other
// listed here. "2.1.0" beats "1.3.3" on its first byte. The \xff case needs bytes compared as
// unsigned: as a signed char it would be -1 and sort below the terminator of "1.3.0".
TEST(VersionIsNewer, OrdersByBytes)
{
    struct Case {
        const char* a;
        const char* b;
        int newer;
    };
    // clang-format off
    const Case cases[] = {
        {"1.3.3", "1.3.0", 1}, {"1.3.0", "1.3.0", 0}, {"1.2.0", "1.3.0", 0}, {"2.1.0", "1.3.3", 1},
        {"2.2.3", "2.2.2", 1}, {"1.0.0", "", 1},      {"", "1.0.0", 0},      {"", "", 0},
        {"1.3.0\xff", "1.3.0", 1},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(c.newer, VersionIsNewer(c.a, c.b)) << c.a << " vs " << c.b;
}

// A leading drive letter keeps its case, as "d:\\" shows. A network share, a relative folder and
// an empty one all give the single backslash.
TEST(FreeSpaceRootPath, DriveLetterOrCurrentDriveRoot)
{
    struct Case {
        const char* directory;
        const char* root;
    };
    // clang-format off
    const Case cases[] = {{"C:\\Games\\Tidewar\\", "C:\\"}, {"d:\\", "d:\\"}, {"\\\\server\\share\\", "\\"},
                          {"\\", "\\"},                      {"Games\\", "\\"}, {"", "\\"}};
    // clang-format on
    for (const Case& c : cases) {
        // Just large enough for the longest result: letter, colon, backslash and terminator.
        char root[4];
        FreeSpaceRootPath(c.directory, root);
        EXPECT_STREQ(c.root, root) << c.directory;
    }
}
