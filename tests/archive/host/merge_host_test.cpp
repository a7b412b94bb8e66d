// The whole merge on the host, over the POSIX twin of the platform edge, under ASan and UBSan: the worked
// example, the edges of the merge, and every fatal exit with what it leaves on disk.
#include "archive.h"
#include "test_files.h"
#include "zgf_fixture.h"
#include "host_game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Text(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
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
    void Rebuild() { RebuildArchive("Maps.zgf"); }
    // Entries of the rebuilt archive in directory order, after the archive rules were checked.
    std::vector<TestEntry> Result()
    {
        std::vector<uint8_t> bytes = Bytes(FileText(folder + "Maps.zgf"));
        char problem[256] = "";
        EXPECT_EQ(ZGF_CHECK_OK, CheckDirectory(bytes.data(), bytes.size()));
        EXPECT_TRUE(CheckArchiveRules(bytes.data(), bytes.size(), problem, sizeof problem)) << problem;
        std::vector<TestEntry> entries;
        for (uint32_t i = 0; i < Get32(bytes, 12); i++)
            entries.push_back(ReadEntry(bytes, i));
        return entries;
    }
    std::string folder;
};

std::vector<std::string> Names(const std::vector<TestEntry>& entries)
{
    std::vector<std::string> names;
    for (const TestEntry& entry : entries)
        names.push_back(entry.name + "=" + entry.data);
    return names;
}

TEST_F(HostMerge, WorkedExampleReplacesAndCarriesOver)
{
    Archive({{"A", "aaa", 100}, {"B", "bbbb", 200}, {"C", "cc", 300}});
    WriteText(folder + "b", "new b!");
    WriteText(folder + "D", "dddddddd");
    FileProcessListPush("B");   // found as the disk spells it
    FileProcessListPush("D");
    Rebuild();
    EXPECT_EQ((std::vector<std::string>{"A=aaa", "b=new b!", "C=cc", "D=dddddddd"}), Names(Result()));
    EXPECT_EQ(nullptr, gFileProcessList);
    EXPECT_EQ((std::vector<std::string>{"D", "Maps.zgf", "b"}), FolderNames(folder));
}

TEST_F(HostMerge, NothingPendingChangesNothing)
{
    Archive({{"A", "aaa", 100}});
    std::string before = FileText(folder + "Maps.zgf");
    FileProcessListPush("Gone.zgm");
    Rebuild();
    EXPECT_EQ(before, FileText(folder + "Maps.zgf"));
    EXPECT_NE(nullptr, gFileProcessList);
    EXPECT_EQ(0, gCleanupList.count);
}

TEST_F(HostMerge, TemporaryNamesThatExistAreLeftAlone)
{
    Archive({{"A", "aaa", 100}});
    WriteText(folder + "Maps.tmp", "someone's");
    WriteText(folder + "Maps.000", "someone else's");
    WriteText(folder + "N", "n");
    FileProcessListPush("N");
    Rebuild();
    EXPECT_STREQ((folder + "Maps.001").c_str(), gCleanupList.paths[0]);
    EXPECT_EQ("someone's", FileText(folder + "Maps.tmp"));
    EXPECT_EQ("someone else's", FileText(folder + "Maps.000"));
    EXPECT_EQ((std::vector<std::string>{"A=aaa", "N=n"}), Names(Result()));
}

TEST_F(HostMerge, OnlyTheFirstOfEqualNamesIsReplaced)
{
    Archive({{"map", "first", 1}, {"MAP", "second", 2}});
    WriteText(folder + "Map", "new");
    FileProcessListPush("Map");
    Rebuild();
    std::vector<std::string> names = Names(Result());
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"MAP=second", "Map=new"}), names);
}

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
        EXPECT_EXIT(RebuildArchive(target.c_str()), ::testing::ExitedWithCode(14), "Can't open t+!");
        EXPECT_EQ(before, FileText(folder + "Maps.zgf"));
        EXPECT_EQ(0, gCleanupList.count);
    }
}

TEST_F(HostMerge, QueuedNameTooLongForTheGameDirectoryMatchesNothing)
{
    // A queued name the game directory cannot hold is stored empty and matches nothing.
    Archive({{"A", "aaa", 100}});
    FileProcessListPush(std::string(300, 'n').c_str());
    Rebuild();
    EXPECT_EQ((std::vector<std::string>{"A=aaa"}), Names(Result()));
}

}   // namespace
