// The whole merge on the host, over the POSIX twin of the platform edge, under ASan and UBSan: the
// scenario table, and every fatal exit with what it leaves on disk.
#include "archive.h"
#include "../rebuild_in_place.h"
#include "fatal_cases.h"
#include "host_game.h"
#include "merge_scenarios.h"
#include "test_files.h"
#include "twin.h"
#include "zgf_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string.h>
#include <string>
#include <sys/stat.h>
#include <utime.h>
#include <vector>

std::string ScenarioFolder(const char* label)
{
    return UseScratchGame(label);
}

void ScenarioFolderDone(const std::string& folder)
{
    RemoveScratchGame(folder);
}

void ScenarioSetTime(const std::string& path, uint32_t seconds)
{
    struct utimbuf times = {(time_t)seconds, (time_t)seconds};
    utime(path.c_str(), &times);
}

void ScenarioMakeDirectory(const std::string& path)
{
    mkdir(path.c_str(), 0755);
}

std::vector<std::string> ScenarioFolderNames(const std::string& folder)
{
    return FolderNames(folder);
}

namespace {

std::string Text(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

class HostMerge : public ::testing::Test {
protected:
    void SetUp() override { folder = UseScratchGame("merge"); }
    void TearDown() override
    {
        FileProcessListFree();
        RemoveScratchGame(folder);
    }
    void Archive(const std::vector<TestEntry>& entries)
    {
        WriteText(folder + "Maps.zgf", Text(DeliveredArchive(entries)));
    }
    void Rebuild() { RebuildInPlace("Maps.zgf"); }
    std::string folder;
};

// The message as a pattern of the death test's regular expressions, matched literally.
std::string Literally(const std::string& text)
{
    std::string pattern;
    for (char c : text) {
        if (strchr("\\.^$|()[]{}*+?", c) != nullptr)
            pattern += '\\';
        if (c != '\n')
            pattern += c;
    }
    return pattern;
}

// Each bad archive ends the process with its code and message, the old archive and the loose files as
// they were and no temporary archive left.
TEST_F(HostMerge, FatalExitsLeaveTheOldArchive)
{
    for (int index = 0; index < kBadArchiveCaseCount; index++) {
        const BadArchiveCase& row = kBadArchiveCases[index];
        SCOPED_TRACE(row.label);
        RemoveScratchGame(folder);
        folder = UseScratchGame("fatal");
        std::vector<uint8_t> bytes = BadArchiveBytes(row);
        if (row.make != nullptr)
            WriteText(folder + "Maps.zgf", Text(bytes));
        WriteText(folder + "Pend.zgm", "pending");
        QueueGameFile("Pend.zgm");
        EXPECT_EXIT(Rebuild(), ::testing::ExitedWithCode(kFatalExitCodes[row.error]),
                    Literally(BadArchiveMessage(row, folder + "Maps.zgf")));
        std::vector<std::string> expected = {"Pend.zgm"};
        if (row.make != nullptr)
            expected.insert(expected.begin(), "Maps.zgf");
        EXPECT_EQ(expected, FolderNames(folder));
        if (row.make != nullptr)
            EXPECT_EQ(Text(bytes), FileText(folder + "Maps.zgf"));
    }
}

// The rebuild checks on the window all through its copies, once a chunk of a pending file or of an entry
// too large for the carry window and once a carried entry, so that an archive of hundreds of megabytes
// never keeps the window from answering.
TEST_F(HostMerge, ChecksOnTheWindowThroughItsCopies)
{
    std::vector<TestEntry> entries = {{"Big.zgm", std::string(4 << 20, 'b'), 10}};
    for (int i = 0; i < 100; i++)
        entries.push_back({"Small" + std::to_string(i) + ".zgm", "small", 10});
    Archive(entries);
    WriteText(folder + "Pend.zgm", std::string(1 << 20, 'p'));
    QueueGameFile("Pend.zgm");
    uint64_t before = TwinWindowChecks();
    Rebuild();
    EXPECT_GE(TwinWindowChecks() - before, (uint64_t)(5 << 20) / COPY_BUFFER_SIZE + 100);
}

// Every fatal error ends the process with a code of its own, never 0 (a normal end), and its message.
TEST_F(HostMerge, EveryFatalErrorEndsWithItsOwnCode)
{
    std::set<int> codes;
    for (int error = 0; error < FATAL_ERRORS; error++) {
        SCOPED_TRACE(error);
        EXPECT_NE(0, kFatalExitCodes[error]);
        EXPECT_TRUE(codes.insert(kFatalExitCodes[error]).second) << "a code shared with another error";
        EXPECT_EXIT(FatalExit((FatalError)error, "fatal error %d\n", error),
                    ::testing::ExitedWithCode(kFatalExitCodes[error]), "fatal error " + std::to_string(error));
    }
}

TEST_F(HostMerge, NameOverflowDeletesTheOpenTemporaryArchive)
{
    EXPECT_EXIT(StringResourceAdd(TempArchiveWithFullNamePool(folder), "D"),
                ::testing::ExitedWithCode(kFatalExitCodes[FATAL_NAME_POOL_FULL]),
                "No more space in string resource 0x.*! Falied on 'D'!");
    EXPECT_EQ(std::vector<std::string>{}, FolderNames(folder));
}

TEST_F(HostMerge, TargetTooLongForTheGameDirectoryEndsBeforeAnyWork)
{
    // Found before the pending files are searched: with a file pending and with none, nothing is written.
    std::string target(300, 't');
    Archive({{"A", "aaa", 100}});
    std::string before = FileText(folder + "Maps.zgf");
    for (const char* pending : {"", "Pend.zgm"}) {
        SCOPED_TRACE(pending);
        if (pending[0] != '\0') {
            WriteText(folder + pending, "pending");
            QueueGameFile(pending);
        }
        EXPECT_EXIT(RebuildInPlace(target.c_str()), ::testing::ExitedWithCode(kFatalExitCodes[FATAL_OPEN]),
                    "Can't open t+!");
        EXPECT_EQ(before, FileText(folder + "Maps.zgf"));
        EXPECT_EQ(0, gCleanupList.count);
    }
}

TEST_F(HostMerge, QueuedNameTooLongForTheGameDirectoryMatchesNothing)
{
    // A queued name the game directory cannot hold is stored empty and matches nothing.
    Archive({{"A", "aaa", 100}, {"Z", "zz", 200}});
    std::string before = FileText(folder + "Maps.zgf");
    QueueGameFile(std::string(300, 'n').c_str());
    Rebuild();
    EXPECT_EQ(before, FileText(folder + "Maps.zgf"));
    EXPECT_EQ(0, gCleanupList.count);
}

}   // namespace
