// The whole update on the real executable: every release that passes the gates, the files, archives and
// registry values it leaves, Notepad, and the failure paths a player can meet.
#include "archive_check.h"
#include "release_table.h"
#include "e2e_support.h"
#include "fixtures.h"
#include "payload_paths.h"
#include "release_walks.h"
#include "test_files.h"
#include "zgf_fixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include <vector>

// Must stay above kGame: both are built at start-up, and statics of one file are built in the
// order they stand.
static const std::string kRoot = "C:\\tidewar-e2e-update";
static const std::string kGame = kRoot + "\\Tide war game\\";   // blanks: Notepad must get one argument
// Both texts are compared whole, so each letter and line break has to match what the program
// shows.
static const char kDone[] = "Tidewar is now updated!\nTo Exit click on the X in the upper right corner.";
static const char kFailed[] = "There was a error copying the files. This update did not compleate.";

// Payload files go by their numbered names, such as "117-FullOcean.zgm"; the tests compare what
// the run wrote with these bytes.
static std::string Payload(const std::string& name)
{
    return FileText(std::string(TIDEWAR_PAYLOAD_DIR) + "/" + name);
}

// The folder is configured as a Unix path, while the program under test and the Win32 calls here
// need its Windows form.
static std::string NotepadDir()
{
    return WindowsPathOf(TIDEWAR_STANDIN_NOTEPAD_UNIX);
}

static bool WriteOldArchive(const std::string& path, const ArchiveContent& content)
{
    return WriteBytes(path, DeliveredArchive(content, kOldEntryTime));
}

// The log from its fourth line on: entries 3 to 6 of a run that passes the gates. The blank one is
// entry 5, the free-space line, which the caller has to blank in the real log before comparing.
static std::vector<std::string> StartAndGateLines(const char* version, const char* edition)
{
    return {"Destination is " + kGame, std::string("Current Version: ") + version, "",
            std::string("Updating ") + edition + " version"};
}

class UpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Leftovers of a run that was broken off would count as results of this one, so the folder
        // goes first and is made anew. The same holds for Notepad's two record files and the
        // publisher's key.
        RemoveTree(kRoot);
        ASSERT_TRUE(MakeDirectories(kGame));
        DeleteFileA((NotepadDir() + "\\notepad-calls.txt").c_str());
        DeleteFileA((NotepadDir() + "\\notepad-ended").c_str());
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kTestPublisherKey);
    }
    void TearDown() override
    {
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kTestLobbyKey);
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kTestPublisherKey);
        RemoveTree(kRoot);
    }
    // Lays out an old release in kGame. The size of the executable decides which release the
    // update sees, so exeSize picks the case. Without publisherKey the key stays absent, as SetUp
    // left it; without archives the rebuild finds nothing to open.
    void Install(DWORD exeSize, bool publisherKey, bool archives = true)
    {
        ASSERT_TRUE(SetLobbyRegistration(kGame.c_str(), "Tidewar.exe"));
        ASSERT_TRUE(WriteFileOfSize(kGame + "Tidewar.exe", exeSize));
        ASSERT_TRUE(WriteText(kGame + "ReadMePatch.txt", "old read-me"));
        if (archives) {
            ASSERT_TRUE(WriteOldArchive(kGame + "Maps.zgf", kOldMaps));
            ASSERT_TRUE(WriteOldArchive(kGame + "Pics.zgf", kOldPics));
        }
        if (publisherKey) {
            HKEY key;
            ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, kTestPublisherKey, 0, NULL, 0, KEY_ALL_ACCESS,
                                                     NULL, &key, NULL));
            RegCloseKey(key);
        }
    }
    // Starts the utility from kRoot and waits for its end, two minutes at most. The caller owns
    // the returned run and deletes it. The checks are EXPECT, since ASSERT cannot be used in a
    // function that returns a value.
    DriverRun* Run(const char* pathReplace = nullptr, const std::string& utility = UtilityPath())
    {
        DriverRun* run = new DriverRun();
        DriverOptions options = {};
        // The strings are named locals because options keeps bare pointers into them, which must
        // hold until DriveProgramWith returns. The quotes keep a utility path with blanks in one
        // piece.
        std::string commandLine = "\"" + utility + "\"";
        std::string probe = NotepadDir() + "\\notepad-ended";
        std::string notepad = NotepadDir();
        options.commandLine = commandLine.c_str();
        options.currentDir = kRoot.c_str();
        // By default the folder of the test's Notepad goes in front of PATH, so that it is found
        // first. A replacement takes the place of the whole PATH, and no Notepad is found through
        // it.
        if (pathReplace)
            options.pathReplace = pathReplace;
        else
            options.pathPrepend = notepad.c_str();
        options.probeFile = probe.c_str();
        options.timeoutMs = 120000;
        EXPECT_EQ(1, DriveProgramWith(&options, run));
        EXPECT_FALSE(run->timedOut);
        return run;
    }
    // Returns the raw bytes, with the terminating NUL if the value holds one, and its type apart.
    // RRF_RT_ANY lets a value of another type through, so that the test can report the type. A
    // failed read, also of a value over 64 bytes, gives "<missing>".
    static std::string RegistryValue(const char* name, DWORD* type)
    {
        unsigned char data[64];
        DWORD size = sizeof data;
        *type = 0;
        if (RegGetValueA(HKEY_LOCAL_MACHINE, kTestPublisherKey, name, RRF_RT_ANY, type, data, &size) != ERROR_SUCCESS)
            return "<missing>";
        return std::string((char*)data, size);
    }
};

// The archive at path follows every rule of a written archive and holds exactly expected.
static void ExpectArchive(const std::string& path, const ArchiveContent& expected)
{
    std::vector<uint8_t> bytes = ReadBytes(path);
    // ASSERT leaves here when the archive breaks a rule, so ArchiveContentOf only reads bytes that
    // passed the check.
    ASSERT_EQ("", ArchiveProblem(bytes)) << path;
    EXPECT_EQ(expected, ArchiveContentOf(bytes)) << path;
}
#define EXPECT_ARCHIVE(path, expected) AT_CALLER(ExpectArchive(path, expected))

// One test a release, so that a release that fails does not hide the ones after it.
class UpdateRelease : public UpdateTest, public ::testing::WithParamInterface<ReleaseCase> {};

// googletest wants names that are unique and made of letters, digits and underscores, so a version
// with its dots cannot be used as it is.
INSTANTIATE_TEST_SUITE_P(Releases, UpdateRelease, ::testing::ValuesIn(ReleaseCases()),
                         [](const ::testing::TestParamInfo<ReleaseCase>& info) { return ReleaseTestName(info.param); });

TEST_P(UpdateRelease, EveryReleaseThatPassesTheGatesIsUpdated)
{
    const ReleaseCase& c = GetParam();
    Install(c.exeSize, true);
    DriverRun* run = Run();

    std::vector<std::string> log = LogOf(run);
    // Guards the index 5 and the start at 3 below. A shorter log means that the run stopped before
    // the "Updating" line.
    ASSERT_GE(log.size(), 7u);
    log[5] = "";   // the free-space figure depends on the machine
    std::vector<std::string> expected = Concat({StartAndGateLines(c.version, c.edition), c.actionLines});
    // The first three lines are left out; from the destination line on the log has to match to its
    // end, so an extra action line fails the test too.
    EXPECT_EQ(expected, std::vector<std::string>(log.begin() + 3, log.end()));

    ASSERT_EQ(1, run->boxCount) << run->boxes[0].text;
    EXPECT_STREQ(kDone, run->boxes[0].text);
    EXPECT_EQ(1, run->boxes[0].owned);
    EXPECT_EQ(0, run->boxes[0].errorIcon);
    // The probe file is notepad-ended, and probeSeen tells whether it was there when the box came
    // up.
    EXPECT_EQ(1, run->boxes[0].probeSeen) << "the completion box came before Notepad ended";
    EXPECT_EQ(1, run->windowClosed);
    EXPECT_EQ(0u, run->exitCode);
    // The game folder has blanks, so the quotes show that the path arrived as one argument.
    EXPECT_EQ("notepad.exe \"" + kGame + "ReadMePatch.txt\"\n", FileText(NotepadDir() + "\\notepad-calls.txt"));

    // Each pair holds the installed name and the name of its payload. EXPECT_TRUE on == keeps a
    // failure from printing whole binary files, as EXPECT_EQ would.
    for (const auto& file : c.written)
        EXPECT_TRUE(FileText(kGame + file.first) == Payload(file.second)) << file.first;
    EXPECT_ARCHIVE(kGame + "Maps.zgf", MapsAfter(c, TIDEWAR_PAYLOAD_DIR));
    EXPECT_ARCHIVE(kGame + "Pics.zgf", PicsAfter(c, TIDEWAR_PAYLOAD_DIR));
    // The maps and banners belong in the archives now, so none may be left loose. FileText gives
    // "<missing>" for a file that is not there.
    for (const char* name : kMapFiles)
        EXPECT_EQ("<missing>", FileText(kGame + name)) << name;
    for (const char* name : kBanners)
        EXPECT_EQ("<missing>", FileText(kGame + name)) << name;
    EXPECT_EQ("<missing>", FileText(kGame + "Maps.tmp"));
    EXPECT_EQ("<missing>", FileText(kGame + "Tidewar.exe~"));

    DWORD type;
    // Length 6 takes in the terminating NUL: the value is binary and holds the five characters and
    // the zero byte after them.
    EXPECT_EQ(std::string("1.3.3", 6), RegistryValue("ZoneVersion", &type));
    EXPECT_EQ((DWORD)REG_BINARY, type);
    EXPECT_EQ(std::string(c.versionValue, 6), RegistryValue("Version", &type));
    EXPECT_EQ((DWORD)REG_BINARY, type);
    delete run;
}

// Each edition's rerun recognises the release the first run installed, by the size of its executable:
// the US rerun finds no row newer than "1.3.3" and completes; the International one refuses "2.2.3" as
// newer than itself, as its gates do.
struct RerunCase {
    const char* edition;
    DWORD oldExeSize;
    const char* newVersion;
    // The whole length of the second run's log. 7 is three opening lines and the four of
    // StartAndGateLines, with no action line after them; 5 ends at "Current Version".
    int logCount;
    const char* box;
};

class SecondRun : public UpdateTest, public ::testing::WithParamInterface<RerunCase> {};

// googletest uses this to print the parameter; without it the raw bytes of the struct would
// appear, pointers included.
static void PrintTo(const RerunCase& c, std::ostream* out)
{
    *out << c.edition << " to " << c.newVersion;
}

INSTANTIATE_TEST_SUITE_P(Editions, SecondRun,
                         ::testing::Values(RerunCase{"US", ReleaseSize("1.2.0"), "1.3.3", 7, kDone},
                                           RerunCase{"International", ReleaseSize("2.0.5"), "2.2.3", 5,
                                                     "This update is older than the current version of Tidewar."}),
                         [](const ::testing::TestParamInfo<RerunCase>& info) { return info.param.edition; });

TEST_P(SecondRun, FindsTheNewReleaseAndChangesNothing)
{
    Install(GetParam().oldExeSize, false);   // 1.2.0 or 2.0.5
    // The first run is judged only through the second, whose version line names the new release
    // only if the first one installed it.
    delete Run();
    std::string maps = FileText(kGame + "Maps.zgf"), exe = FileText(kGame + "Tidewar.exe");
    // Drops the first run's Notepad call, so that the file can only be there at the end if the
    // second run made one.
    DeleteFileA((NotepadDir() + "\\notepad-calls.txt").c_str());

    DriverRun* run = Run();
    // Entry 4 is read next, so a shorter log has to stop the test here.
    ASSERT_GE(run->logCount, 5);
    EXPECT_EQ(std::string("Current Version: ") + GetParam().newVersion, run->log[4]);
    ASSERT_EQ(GetParam().logCount, run->logCount) << (run->boxCount > 0 ? run->boxes[0].text : "");
    ASSERT_EQ(1, run->boxCount);
    EXPECT_STREQ(GetParam().box, run->boxes[0].text);
    EXPECT_EQ(0u, run->exitCode);
    EXPECT_TRUE(maps == FileText(kGame + "Maps.zgf"));
    EXPECT_TRUE(exe == FileText(kGame + "Tidewar.exe"));
    EXPECT_EQ("<missing>", FileText(NotepadDir() + "\\notepad-calls.txt"));
    // Without the publisher's key, the registry rows wrote nothing.
    HKEY key;
    EXPECT_NE(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, kTestPublisherKey, 0, KEY_READ, &key));
    delete run;
}

TEST_F(UpdateTest, TargetInUseStopsWithTheOutputBoxAndKeepsTheFile)
{
    Install(ReleaseSize("1.3.1"), true);   // 1.3.1: the executable is the first file written
    std::string before = FileText(kGame + "Tidewar.exe");
    // Share mode 0 makes each further attempt to open the file fail with a sharing violation while
    // this handle is open, as for a file in use.
    HANDLE held = CreateFileA((kGame + "Tidewar.exe").c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    DriverRun* run = Run();
    // Has to come before the comparison below: with the handle open, FileText could not read the
    // executable either.
    CloseHandle(held);
    ASSERT_EQ(1, run->boxCount);
    EXPECT_STREQ("Can't create output file!\nThis program can't continue!", run->boxes[0].text);
    EXPECT_EQ(1, run->boxes[0].owned);
    EXPECT_EQ(1, run->boxes[0].errorIcon);
    // The player learns of the failure from the box; the exit code stays 0, unlike the 14 of a
    // missing archive.
    EXPECT_EQ(0u, run->exitCode);
    EXPECT_TRUE(before == FileText(kGame + "Tidewar.exe"));
    EXPECT_EQ("<missing>", FileText(kGame + "Tidewar.exe~"));
    DWORD type;
    // The publisher's key exists here, so a missing value means that the run stopped before its
    // registry rows.
    EXPECT_EQ("<missing>", RegistryValue("Version", &type));
    delete run;
}

TEST_F(UpdateTest, NoNotepadOnPathStillCompletes)
{
    Install(ReleaseSize("1.3.1"), true);
    // The folder does not exist, and it is the whole PATH of this run.
    DriverRun* run = Run("C:\\tidewar-e2e-update\\no-notepad-here");
    // The missing viewer costs one error box, and the completion box still follows it as the
    // second.
    ASSERT_EQ(2, run->boxCount);
    EXPECT_STREQ("Can't find NODEPAD.EXE to view ReadMePatch.txt!", run->boxes[0].text);
    EXPECT_EQ(1, run->boxes[0].owned);
    EXPECT_EQ(1, run->boxes[0].errorIcon);
    EXPECT_STREQ(kDone, run->boxes[1].text);
    EXPECT_EQ(0u, run->exitCode);
    delete run;
}

TEST_F(UpdateTest, MissingArchiveEndsTheRunWithCode14)
{
    Install(ReleaseSize("1.2.0"), true, false);
    DriverRun* run = Run();
    ASSERT_EQ(1, run->boxCount);
    EXPECT_EQ("Can't open " + kGame + "Maps.zgf!\n", run->boxes[0].text);
    // This box has no owner window, unlike the output file's box in the test above.
    EXPECT_EQ(0, run->boxes[0].owned);
    EXPECT_EQ(1, run->boxes[0].errorIcon);
    EXPECT_EQ(14u, run->exitCode);
    EXPECT_STREQ("Rebuilding: Maps.zgf", run->log[run->logCount - 1]);
    EXPECT_EQ("<missing>", FileText(kGame + "Maps.tmp"));
    // Nothing was committed: no loose file, no side file, and the files of the rows before are the old ones.
    EXPECT_EQ("<missing>", FileText(kGame + "FullOcean.zgm"));
    EXPECT_EQ("<missing>", FileText(kGame + "FullOcean.zgm~"));
    // Install writes no English.zgf, so FileText gives "<missing>" here, which also counts as not
    // being the new file.
    EXPECT_FALSE(FileText(kGame + "English.zgf") == Payload("104-English.zgf"));
    delete run;
}

TEST_F(UpdateTest, OverlongPathIsRefusedNeverCut)
{
    // A game folder of 242 characters: "FM_049_Border.zgm" still fits in 259, "RegionalSeaLines.zgm" does not.
    std::string deep = kRoot + "\\" + std::string(100, 'a') + "\\" + std::string(100, 'b') + "\\";
    // The root has 21 characters, so with its backslash and the two long names deep holds 224
    // here. 17 more letters and a backslash make 242. Then "FM_049_Border.zgm" (17) ends at
    // exactly 259, while "RegionalSeaLines.zgm" (20) would need 262.
    deep += std::string(242 - deep.size() - 1, 'c') + "\\";
    ASSERT_EQ(242u, deep.size());
    ASSERT_TRUE(MakeDirectories(deep.substr(0, deep.size() - 1)));
    // Install always fills kGame, so this test lays out its own folder. Pics.zgf is left out, as
    // the run ends before any rebuild. The folder lies under kRoot, where TearDown removes it.
    ASSERT_TRUE(SetLobbyRegistration(deep.c_str(), "Tidewar.exe"));
    ASSERT_TRUE(WriteFileOfSize(deep + "Tidewar.exe", ReleaseSize("1.2.0")));
    ASSERT_TRUE(WriteOldArchive(deep + "Maps.zgf", kOldMaps));
    DriverRun* run = Run();
    ASSERT_EQ(1, run->boxCount);
    EXPECT_STREQ("The path of RegionalSeaLines.zgm in the game directory is longer than 259 characters!\n"
                 "This program can't continue!",
                 run->boxes[0].text);
    EXPECT_EQ(1, run->boxes[0].errorIcon);
    EXPECT_EQ(0u, run->exitCode);
    // The last line still names the file before: the refusal comes before the overlong one is
    // logged as being copied.
    EXPECT_STREQ("Copying 000_NodeMap.zgm", run->log[run->logCount - 1]);
    // Nothing was committed: the queued files and their side files are gone with the run.
    EXPECT_EQ("<missing>", FileText(deep + "FM_049_Border.zgm"));
    // The file's own path already fills the 259 characters, so the side file looked for has '~' in
    // place of the last letter, not after it.
    EXPECT_EQ("<missing>", FileText(deep + "FM_049_Border.zg~"));
    delete run;
}

TEST_F(UpdateTest, SecondCopyOnlySaysThatTheFirstIsRunning)
{
    Install(ReleaseSize("1.2.0"), true);
    std::string exe = FileText(kGame + "Tidewar.exe");
    // This test stands for the first copy: it holds the copy's mutex.
    HANDLE first = CreateMutexA(NULL, TRUE, "Global\\TidewarUpdate.Running");
    ASSERT_NE(nullptr, first);
    DriverRun* run = Run();
    CloseHandle(first);
    ASSERT_EQ(1, run->boxCount);
    EXPECT_STREQ("The Tidewar update is already running.", run->boxes[0].text);
    EXPECT_STREQ("Tidewar Update", run->boxes[0].caption);
    EXPECT_EQ(0, run->boxes[0].owned);
    EXPECT_EQ(1, run->boxes[0].errorIcon);
    // Counts the log lines at the moment of the box; none means that the program gave up before it
    // had a window to log in.
    EXPECT_EQ(0, run->boxes[0].logCount) << "the second copy made its window";
    EXPECT_EQ(0u, run->exitCode);
    EXPECT_TRUE(exe == FileText(kGame + "Tidewar.exe"));
    EXPECT_EQ("<missing>", FileText(kGame + "Tidewar.exe~"));
    EXPECT_EQ("<missing>", FileText(kGame + "FullOcean.zgm"));
    DWORD type;
    EXPECT_EQ("<missing>", RegistryValue("Version", &type));
    delete run;
}

TEST_F(UpdateTest, FlippedPayloadByteFailsItsRowAndKeepsTheOldRelease)
{
    // A copy of the utility with one byte flipped inside a payload stored as is: no decoder can see it.
    std::string utility = FileText(UtilityPath());
    std::string payload = Payload("117-FullOcean.zgm");
    // Finding the payload byte for byte also proves that it is stored unpacked; if it were packed,
    // the ASSERT below would stop the test.
    size_t at = utility.find(payload);
    ASSERT_NE(std::string::npos, at);
    // Changes one bit in the middle and no length: a payload of 1000 bytes found at 5000 is hit at
    // 5500. Only a check over the contents can notice that.
    utility[at + payload.size() / 2] ^= 0x01;
    std::string damaged = kRoot + "\\damaged-update.exe";
    ASSERT_TRUE(WriteText(damaged, utility));

    Install(ReleaseSize("1.2.0"), true);   // 1.2.0: FullOcean.zgm is a queue row after the new executable's row
    std::string exe = FileText(kGame + "Tidewar.exe"), maps = FileText(kGame + "Maps.zgf");
    // nullptr keeps the test's Notepad on PATH; only the program that is started differs from the
    // other tests.
    DriverRun* run = Run(nullptr, damaged);
    ASSERT_EQ(2, run->boxCount);
    EXPECT_STREQ("The update data for FullOcean.zgm is damaged!\nFullOcean.zgm was not changed.", run->boxes[0].text);
    EXPECT_EQ(1, run->boxes[0].owned);
    EXPECT_EQ(1, run->boxes[0].errorIcon);
    EXPECT_STREQ(kFailed, run->boxes[1].text);
    EXPECT_EQ(0u, run->exitCode);
    // The log ends at the damaged row, so the archive rebuild after it did not start, which the
    // comparison of Maps.zgf below confirms.
    EXPECT_STREQ("Copying FullOcean.zgm", run->log[run->logCount - 1]);
    EXPECT_EQ("<missing>", FileText(kGame + "FullOcean.zgm"));
    EXPECT_EQ("<missing>", FileText(kGame + "FullOcean.zgm~"));
    // The new executable was written and checked, but the release stays the old one for the rerun.
    EXPECT_TRUE(exe == FileText(kGame + "Tidewar.exe"));
    EXPECT_EQ("<missing>", FileText(kGame + "Tidewar.exe~"));
    EXPECT_TRUE(maps == FileText(kGame + "Maps.zgf"));
    delete run;
}

// Runs under cmake/with-drive with a small disk mounted at the game folder of TIDEWAR_TEST_DRIVE: the
// drive's root has room enough for the free-space gate, the game folder not for the new executable.
TEST(FullDisk, FailedWriteKeepsTheOldFileAndFailsTheRun)
{
    const char* drive = getenv("TIDEWAR_TEST_DRIVE");
    if (!drive)
        GTEST_SKIP() << "needs a RAM disk drive (run through cmake/with-drive)";
    std::string game = std::string(drive) + ":\\Game\\";
    ASSERT_TRUE(SetLobbyRegistration(game.c_str(), "Tidewar.exe"));
    ASSERT_TRUE(WriteFileOfSize(game + "Tidewar.exe", ReleaseSize("1.3.1")));
    std::string before = FileText(game + "Tidewar.exe");
    // Starts in C:\, away from the small disk, and gets the folder of the test's Notepad as the
    // other runs do.
    DriverRun* run = RunUtility("C:\\", WindowsPathOf(TIDEWAR_STANDIN_NOTEPAD_UNIX).c_str());
    ASSERT_EQ(2, run->boxCount);
    EXPECT_STREQ("Can't write Tidewar.exe! The disk may be full.\nTidewar.exe was not changed.", run->boxes[0].text);
    EXPECT_EQ(1, run->boxes[0].owned);
    EXPECT_EQ(1, run->boxes[0].errorIcon);
    EXPECT_STREQ(kFailed, run->boxes[1].text);
    EXPECT_EQ(1, run->boxes[1].errorIcon);
    EXPECT_EQ(0u, run->exitCode);
    EXPECT_TRUE(before == FileText(game + "Tidewar.exe"));
    // A side file left here would keep the small disk full.
    EXPECT_EQ("<missing>", FileText(game + "Tidewar.exe~"));
    // No TearDown does this here, and the registration would go on pointing to the small disk.
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, kTestLobbyKey);
    delete run;
}
