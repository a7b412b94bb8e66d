// The whole merge on the host, over the POSIX twin of the platform edge, under ASan and UBSan: the
// scenario table, and every fatal exit with what it leaves on disk.
#include "archive.h"
#include "../rebuild_in_place.h"
#include "host_game.h"
#include "merge_scenarios.h"
#include "test_files.h"
#include "zgf_fixture.h"

#include <gtest/gtest.h>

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

// Each fatal exit ends the process with its code and message, the old archive and the loose files as
// they were and no temporary archive left.
TEST_F(HostMerge, FatalExitsLeaveTheOldArchive)
{
    std::vector<uint8_t> good = DeliveredArchive({{"Old1.zgm", "first old", 10}, {"Old2.zgm", "second", 20}});
    struct Row {
        const char* label;
        std::vector<uint8_t> bytes;   // empty: no archive
        int code;
        const char* message;
    };
    std::vector<uint8_t> shortHeader(good.begin(), good.begin() + 10);
    std::vector<uint8_t> badMagic = good;
    badMagic[0] = 'z';
    std::vector<uint8_t> dataCut(good.begin(), good.end() - 1);
    const Row rows[] = {
        {"missing", {}, 14, "Can't open .*Maps.zgf!"},
        {"short header", shortHeader, 15, "Read Error with .*Maps.zgf!"},
        {"magic", badMagic, 16, "Maps.zgf is not a valid ZGF file!"},
        {"data past the end", dataCut, 16, "Maps.zgf is not a valid ZGF file!"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        RemoveScratchGame(folder);
        folder = UseScratchGame("fatal");
        if (!row.bytes.empty())
            WriteText(folder + "Maps.zgf", Text(row.bytes));
        WriteText(folder + "Pend.zgm", "pending");
        FileProcessListPush("Pend.zgm");
        EXPECT_EXIT(Rebuild(), ::testing::ExitedWithCode(row.code), row.message);
        std::vector<std::string> expected = {"Pend.zgm"};
        if (!row.bytes.empty())
            expected.insert(expected.begin(), "Maps.zgf");
        EXPECT_EQ(expected, FolderNames(folder));
        if (!row.bytes.empty())
            EXPECT_EQ(Text(row.bytes), FileText(folder + "Maps.zgf"));
    }
}

TEST_F(HostMerge, NameOverflowDeletesTheOpenTemporaryArchive)
{
    std::string temp = folder + "Maps.tmp";
    EXPECT_EXIT(
        {
            CleanupListAdd(temp.c_str());
            StringResource* pool = nullptr;
            unsigned char* block = NewArchiveHeader(1, 4, &pool);
            CreateTempArchive(temp.c_str(), block);
            StringResourceAdd(pool, "ABC");
            StringResourceAdd(pool, "D");
        },
        ::testing::ExitedWithCode(4), "No more space in string resource 0x.*! Falied on 'D'!");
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
            FileProcessListPush(pending);
        }
        EXPECT_EXIT(RebuildInPlace(target.c_str()), ::testing::ExitedWithCode(14), "Can't open t+!");
        EXPECT_EQ(before, FileText(folder + "Maps.zgf"));
        EXPECT_EQ(0, gCleanupList.count);
    }
}

TEST_F(HostMerge, QueuedNameTooLongForTheGameDirectoryMatchesNothing)
{
    // A queued name the game directory cannot hold is stored empty and matches nothing.
    Archive({{"A", "aaa", 100}, {"Z", "zz", 200}});
    std::string before = FileText(folder + "Maps.zgf");
    FileProcessListPush(std::string(300, 'n').c_str());
    Rebuild();
    EXPECT_EQ(before, FileText(folder + "Maps.zgf"));
    EXPECT_EQ(0, gCleanupList.count);
}

}   // namespace
