// Every way the archive code ends the process, each in a child process of this program: exit code,
// the ownerless error box with its exact text, the temporary file gone, the old archive unchanged.
#include "archive.h"
#include "rebuild_in_place.h"
#include "archive_check.h"
#include "caller_line.h"
#include "fatal_cases.h"
#include "use_game_folder.h"
#include "gui_driver.h"
#include "test_files.h"
#include "test_folders.h"
#include "update.h"
#include "zgf_fixture.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

// ---- child side: argv is --child SCENARIO FOLDER [more] ----

int RunChild(int argc, char** argv)
{
    std::string scenario = argv[2];
    std::string folder = argv[3];
    UseGameFolder(folder);
    if (scenario == "rebuild") {   // --child rebuild FOLDER TARGET NAME...
        for (int i = 5; i < argc; i++)
            QueueGameFile(argv[i]);
        RebuildInPlace(argv[4]);
    } else if (scenario == "two-rebuilds") {   // the second archive fails after the first is done
        QueueGameFile("M2.zgm");
        RebuildInPlace("Maps.zgf");
        QueueGameFile("P2.zgPic");
        RebuildInPlace("Pics.zgf");
    } else if (scenario == "pool") {   // a name that does not fit while the temporary archive is open
        StringResource* pool = TempArchiveWithFullNamePool(folder);
        WriteText(folder + "expected.txt", NamePoolFullMessage(pool, "D"));
        StringResourceAdd(pool, "D");
    } else if (scenario == "huge-header") {
        StringResource* pool = nullptr;
        NewArchiveHeader(0x08000000, 0x7FFFFFF0, &pool);
    }
    return 0;   // no fatal exit happened
}

// ---- parent side ----

std::string ProgramPath()
{
    // The tests start this same executable again with --child, so no separate helper program has
    // to be built or found.
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    return path;
}

// Owns a zeroed DriverRun for the length of a test. Pass it by pointer, as RunChildProcess takes
// it: a copy would free the same block twice.
struct ChildResult {
    DriverRun* run;
    ChildResult() : run((DriverRun*)calloc(1, sizeof(DriverRun))) {}
    ~ChildResult() { free(run); }
};

void RunChildProcess(const std::vector<std::string>& arguments, ChildResult* result)
{
    std::string commandLine = "\"" + ProgramPath() + "\" --child";
    // A backslash before the closing quote would escape it: folders end in one, so it is doubled.
    for (const std::string& argument : arguments)
        commandLine += " \"" + argument + (argument.back() == '\\' ? "\\" : "") + "\"";
    // A failed assertion here leaves this helper but not the calling test, which goes on to its
    // own checks.
    ASSERT_TRUE(DriveProgram(commandLine.c_str(), nullptr, nullptr, 60000, result->run)) << commandLine;
}

void ExpectFatalBox(const DriverRun* run, int exitCode, const std::string& text)
{
    EXPECT_FALSE(run->timedOut);
    EXPECT_EQ(run->exitCode, (DWORD)exitCode);
    ASSERT_EQ(run->boxCount, 1);
    EXPECT_STREQ(run->boxes[0].caption, "Tidewar Update");
    EXPECT_EQ(std::string(run->boxes[0].text), text);
    EXPECT_EQ(run->boxes[0].owned, 0);
    EXPECT_EQ(run->boxes[0].errorIcon, 1);
}
#define EXPECT_FATAL_BOX(run, exitCode, text) AT_CALLER(ExpectFatalBox(run, exitCode, text))

std::vector<uint8_t> OldArchive()
{
    return GoodOldArchive();
}

// A folder with the old archive's bytes and one pending file; the check that both are untouched.
struct MergeFolder {
    std::string folder;
    std::vector<uint8_t> old;
    bool withArchive;
    // Call before the child starts. The bytes are kept in memory as well as written, so
    // ExpectUnchanged compares with what was there before the run. Without withOldArchive no
    // Maps.zgf is written, and the check becomes that none has appeared.
    void Fill(const std::string& path, const std::vector<uint8_t>& archive, bool withOldArchive = true)
    {
        folder = path;
        old = archive;
        withArchive = withOldArchive;
        if (withArchive)
            WriteBytes(folder + "Maps.zgf", old);
        WriteText(folder + "Pend.zgm", "pending");
    }
    // Reads the folder after the child has ended. Besides the archive, it requires that no
    // temporary or Maps.0* file stays behind and that the pending file still has its content, so
    // the update could be tried again.
    void ExpectUnchanged()
    {
        if (withArchive)
            EXPECT_EQ(ReadBytes(folder + "Maps.zgf"), old);
        else
            EXPECT_FALSE(PathExists(folder + "Maps.zgf"));
        EXPECT_TRUE(FolderMatches(folder, "*.tmp").empty());
        EXPECT_TRUE(FolderMatches(folder, "Maps.0*").empty());
        EXPECT_EQ(ReadBytes(folder + "Pend.zgm"), std::vector<uint8_t>({'p', 'e', 'n', 'd', 'i', 'n', 'g'}));
    }
};
#define EXPECT_MERGE_UNCHANGED(merge) AT_CALLER((merge).ExpectUnchanged())

TEST(FatalExit, MissingOrMalformedArchiveEndsBeforeAnyTemporaryFile)
{
    for (int index = 0; index < kBadArchiveCaseCount; index++) {
        const BadArchiveCase& row = kBadArchiveCases[index];
        SCOPED_TRACE(row.label);
        MergeFolder merge;
        std::string folder = ScratchFolder("fatal", ("malformed" + std::to_string(index)).c_str());
        merge.Fill(folder, BadArchiveBytes(row), row.make != nullptr);
        ChildResult result;
        RunChildProcess({"rebuild", folder, "Maps.zgf", "Pend.zgm"}, &result);
        EXPECT_FATAL_BOX(result.run, kFatalExitCodes[row.error], BadArchiveMessage(row, folder + "Maps.zgf"));
        EXPECT_MERGE_UNCHANGED(merge);
    }
}

TEST(FatalExit, QueuedFileThatCannotBeReadFailsTheRebuild)
{
    // Another program holds the queued file open with no sharing, as a scanner does right after a write.
    MergeFolder merge;
    std::string folder = ScratchFolder("fatal", "held");
    merge.Fill(folder, OldArchive());
    HANDLE held = CreateFileA((folder + "Pend.zgm").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    ChildResult result;
    RunChildProcess({"rebuild", folder, "Maps.zgf", "Pend.zgm"}, &result);
    CloseHandle(held);
    EXPECT_FATAL_BOX(result.run, kFatalExitCodes[FATAL_READ], "Read Error with " + folder + "Pend.zgm!\n");
    EXPECT_MERGE_UNCHANGED(merge);
}

TEST(FatalExit, ShowsALongMessageWhole)
{
    std::string folder = ScratchFolder("fatal", (std::string("long-") + std::string(150, 'x')).c_str());
    ChildResult result;
    WriteText(folder + "Pend.zgm", "pending");
    RunChildProcess({"rebuild", folder, "Maps.zgf", "Pend.zgm"}, &result);
    std::string text = "Can't open " + folder + "Maps.zgf!\n";
    ASSERT_GT(text.size(), 127u);
    EXPECT_FATAL_BOX(result.run, kFatalExitCodes[FATAL_OPEN], text);
}

TEST(FatalExit, NameOverflowDeletesTheOpenTemporaryArchive)
{
    std::string folder = ScratchFolder("fatal", "pool");
    ChildResult result;
    RunChildProcess({"pool", folder}, &result);
    std::vector<uint8_t> expected = ReadBytes(folder + "expected.txt");
    EXPECT_FATAL_BOX(result.run, kFatalExitCodes[FATAL_NAME_POOL_FULL], std::string(expected.begin(), expected.end()));
    EXPECT_FALSE(PathExists(folder + "Maps.tmp"));
}

TEST(FatalExit, DirectoryTooLargeForItsFields)
{
    std::string folder = ScratchFolder("fatal", "huge");
    ChildResult result;
    RunChildProcess({"huge-header", folder}, &result);
    EXPECT_FATAL_BOX(result.run, kFatalExitCodes[FATAL_HEADER_ALLOC], "Can't malloc file header!\n");
}

TEST(FatalExit, KeepsArchivesThatEarlierRebuildsFinished)
{
    std::string folder = ScratchFolder("fatal", "earlier");
    WriteBytes(folder + "Maps.zgf", DeliveredArchive({{"M.zgm", "m", 1}}));
    WriteText(folder + "M2.zgm", "m2");
    WriteText(folder + "P2.zgPic", "p2");
    ChildResult result;
    RunChildProcess({"two-rebuilds", folder}, &result);
    EXPECT_FATAL_BOX(result.run, kFatalExitCodes[FATAL_OPEN], "Can't open " + folder + "Pics.zgf!\n");
    std::vector<uint8_t> maps = ReadBytes(folder + "Maps.zgf");
    EXPECT_EQ(ArchiveProblem(maps), "");
    EXPECT_EQ(Get32(maps, 12), 2u);
    EXPECT_TRUE(FolderMatches(folder, "*.tmp").empty());
}

// ---- cases that need the disk itself to fail: prepared from the Unix side ----

// Runs a shell command on the Unix side (Wine starts Unix programs given by their full path). Wine
// reports no exit code for them, so success leaves a marker file behind. A failing command costs
// the full wait.
bool RunUnix(const std::string& command)
{
    // With the process id this gives each call its own marker, so a late one from a command that
    // timed out is not taken for the next command's success.
    static int serial;
    char marker[MAX_PATH];
    snprintf(marker, sizeof marker, "/tmp/tw-archive-unix-%lu-%d", GetCurrentProcessId(), serial++);
    std::string windowsMarker = WindowsPathOf(marker);
    // The parentheses make the marker depend on the whole command: for "a; b" it is created if b
    // succeeds. The command stands inside double quotes and must not contain any itself.
    std::string commandLine = "sh -c \"(" + command + ") && touch " + marker + "\"";
    STARTUPINFOA startup;
    memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    // CreateProcessA takes a non-const command line, so it gets a writable copy with its own
    // terminator.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    // The program is named in full: a name without extension would be looked up as sh.exe.
    if (!CreateProcessA("Z:\\bin\\sh", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    // Nor does it let us wait for them: the marker is polled for instead.
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    bool ok = false;
    // Looks every 20 ms, up to 500 times. On a timeout the result is false, but the command may
    // still be running.
    for (int waited = 0; !ok && waited < 10000; waited += 20) {
        Sleep(20);
        ok = PathExists(windowsMarker);
    }
    DeleteFileA(windowsMarker.c_str());
    return ok;
}

// A folder under /tmp, so that its Unix path is plain: returns the Windows path; unixPath gets the other.
std::string UnixFolder(const char* name, std::string* unixPath)
{
    char path[MAX_PATH];
    snprintf(path, sizeof path, "/tmp/tw-archive-fatal-%lu/%s", GetCurrentProcessId(), name);
    *unixPath = path;
    std::string windows = WindowsPathOf(*unixPath);
    // Clears remains of an earlier run under the same process id. The order matters: immutable
    // files cannot be deleted, and a mount point cannot be removed while mounted. The semicolons
    // let the first two steps fail, as they do when there is nothing to undo.
    RunUnix("chattr -R -i " + *unixPath + " 2>/dev/null; umount " + *unixPath + " 2>/dev/null; rm -rf " + *unixPath);
    MakeDirectories(windows);
    return windows + "\\";
}

// Each case lays out the folder (an old archive and Pend.zgm queued), makes the disk fail in one way from
// the Unix side ($F: the folder's Unix path) and rebuilds; the fatal box names the file that failed.
struct DiskFailureCase {
    const char* label;
    const char* mount;     // run before the folder is filled: it then lies on what this mounts
    const char* prepare;   // run after it is filled
    bool optional;         // the machine may lack what the case needs: skipped, not failed, without it
    const char* extra;     // a second queued file, written as 100,000 bytes (or laid out by prepare)
    bool bigArchive;       // the old archive holds one entry of 100,000 bytes
    FatalError error;
    const char* format;   // its message, naming the file that failed
    const char* failing;
};

// clang-format off
const DiskFailureCase kDiskFailureCases[] = {
    {"FullDiskWhileCopyingIsAWriteError", "mount -t tmpfs -o size=256k tmpfs $F", nullptr, true, "Big.zgm", true,
     FATAL_WRITE, "Write Error with %s!\n", "Maps.tmp"},
    {"FolderThatRefusesNewFilesCannotHoldTheTemporaryArchive", nullptr, "chattr +i $F", false, nullptr, false,
     FATAL_TEMP_CREATE, "Can't create %s!\n", "Maps.tmp"},
    {"ArchiveThatCannotBeReplacedStaysInPlace", nullptr, "chattr +i $F/Maps.zgf", false, nullptr, false,
     FATAL_WRITE, "Write Error with %s!\n", "Maps.zgf"},
    // sysfs files report 4096 bytes and hold a few: a file that shrank after it was measured.
    {"PendingFileShorterThanItsSizeIsAReadError", nullptr,
     "test -r /sys/kernel/profiling && ln -s /sys/kernel/profiling $F/Gone.zgm", true, "Gone.zgm", false,
     FATAL_READ, "Read Error with %s!\n", "Gone.zgm"},
};
// clang-format on

std::string WithFolder(const char* command, const std::string& unixPath)
{
    std::string text = command;
    for (size_t at = text.find("$F"); at != std::string::npos; at = text.find("$F"))
        text.replace(at, 2, unixPath);
    return text;
}

class DiskFailure : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        // Probes with a command that does nothing, so a system without a usable shell skips these
        // tests instead of failing them.
        if (!RunUnix("true"))
            GTEST_SKIP() << "Unix commands cannot be started from Wine here";
    }
    void TearDown() override
    {
        // TearDown also runs after a skip in SetUp, when no folder has been made and the path is
        // still empty.
        if (!unixPath.empty())
            RunUnix("chattr -R -i " + unixPath + " 2>/dev/null; umount " + unixPath + " 2>/dev/null; rm -rf "
                    + unixPath);
        char base[MAX_PATH];
        snprintf(base, sizeof base, "Z:\\tmp\\tw-archive-fatal-%lu", GetCurrentProcessId());
        RemoveDirectoryA(base);   // once the last case has gone
    }
    std::string unixPath;
};

TEST_P(DiskFailure, EndsWithItsErrorAndLeavesTheOldArchive)
{
    const DiskFailureCase& row = kDiskFailureCases[GetParam()];
    std::string folder = UnixFolder(row.label, &unixPath);
    if (row.mount != nullptr && !RunUnix(WithFolder(row.mount, unixPath)))
        GTEST_SKIP() << "no " << row.mount;
    MergeFolder merge;
    merge.Fill(folder, row.bigArchive ? DeliveredArchive({{"Old1.zgm", std::string(100000, 'o'), 1}}) : OldArchive());
    if (row.extra != nullptr && row.prepare == nullptr)
        WriteText(folder + row.extra, std::string(100000, 'b'));
    if (row.prepare != nullptr && !RunUnix(WithFolder(row.prepare, unixPath))) {
        if (row.optional)
            GTEST_SKIP() << "not here: " << row.prepare;
        FAIL() << row.prepare;
    }
    std::vector<std::string> arguments = {"rebuild", folder, "Maps.zgf", "Pend.zgm"};
    if (row.extra != nullptr)
        arguments.push_back(row.extra);
    ChildResult result;
    RunChildProcess(arguments, &result);
    char text[1024];
    snprintf(text, sizeof text, row.format, (folder + row.failing).c_str());
    EXPECT_FATAL_BOX(result.run, kFatalExitCodes[row.error], text);
    EXPECT_MERGE_UNCHANGED(merge);
}

INSTANTIATE_TEST_SUITE_P(Cases, DiskFailure,
                         testing::Range(0, (int)(sizeof kDiskFailureCases / sizeof kDiskFailureCases[0])),
                         [](const testing::TestParamInfo<int>& info) { return kDiskFailureCases[info.param].label; });

}   // namespace

int main(int argc, char** argv)
{
    // Tested before GoogleTest starts, so a child runs its one scenario and does not start the
    // tests again. Four arguments are the program, --child, the scenario and the folder; the
    // rebuild scenario also needs the archive name.
    if (argc >= 4 && strcmp(argv[1], "--child") == 0)
        return RunChild(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
