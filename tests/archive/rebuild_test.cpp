// Rebuilds in process against real files under Wine: the merged archive byte for byte, and the cases
// at the edges of the merge.
#include "archive.h"
#include "archive_check.h"
#include "game_folder.h"
#include "test_files.h"
#include "test_folders.h"
#include "update.h"
#include "zgf_fixture.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string.h>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

class Rebuild : public ::testing::Test {
protected:
    void Use(const char* name)
    {
        folder = ScratchFolder("rebuild", name);
        UseGameFolder(folder);
    }
    void Pending(const std::string& name, const std::string& data, uint32_t time = 1500000000)
    {
        WriteText(folder + name, data);
        SetFileTimeSeconds(folder + name, time);
    }
    std::vector<uint8_t> Archive(const char* name) { return ReadBytes(folder + name); }
    std::vector<TestEntry> Entries(const std::vector<uint8_t>& bytes)
    {
        std::vector<TestEntry> entries;
        for (uint32_t i = 0; i < Get32(bytes, 12); i++)
            entries.push_back(ReadEntry(bytes, i));
        return entries;
    }

    std::string folder;
};

// Old A, B, C; b (lower case on disk) pushed, then D.
TEST_F(Rebuild, MergesTheWorkedExampleByteForByte)
{
    Use("example");
    WriteBytes(folder + "Maps.zgf", DeliveredArchive({{"A", "aaa", 100}, {"B", "bbbb", 200}, {"C", "cc", 300}}));
    Pending("b", "new b!", 1600000000);
    Pending("D", "dddddddd", 1600000001);
    FileProcessListPush("B");   // the search reports the name as the disk spells it
    FileProcessListPush("D");
    RebuildArchive("Maps.zgf");

    std::vector<uint8_t> expected(114, 0);
    memcpy(expected.data(), "ZGFs", 4);
    Put32(expected, 4, 0x00010001);
    Put32(expected, 8, 114 + 8 + 6 + 3 + 2);
    Put32(expected, 12, 4);
    Put32(expected, 16, 114);
    Put32(expected, 20, 24);
    // Names D, b, A, C from offset 104, then 2 spare bytes; data in the same order from 114.
    const uint32_t table[4][4] = {
        {108, 3, 100, 128},          // A
        {106, 6, 1600000000, 122},   // b
        {110, 2, 300, 131},          // C
        {104, 8, 1600000001, 114},   // D
    };
    for (int i = 0; i < 4; i++) {
        for (int f = 0; f < 4; f++)
            Put32(expected, 24 + 16 * i + 4 * f, table[i][f]);
    }
    memcpy(expected.data() + 104, "D\0b\0A\0C\0\0\0", 10);   // slot 4 (88 to 103) stays zero
    std::string data = "dddddddd"
                       "new b!"
                       "aaa"
                       "cc";
    expected.insert(expected.end(), data.begin(), data.end());

    EXPECT_EQ(Archive("Maps.zgf"), expected);
    EXPECT_EQ(ArchiveProblem(Archive("Maps.zgf")), "");
    EXPECT_EQ(gFileProcessList, nullptr);
    ASSERT_EQ(gCleanupList.count, 1);
    EXPECT_EQ(std::string(gCleanupList.paths[0]), folder + "Maps.tmp");
    EXPECT_FALSE(PathExists(folder + "Maps.tmp"));   // the recorded path no longer exists
    EXPECT_TRUE(PathExists(folder + "b"));           // the loose files stay for the delete rows
}

TEST_F(Rebuild, WithNothingPendingTouchesNothing)
{
    Use("nothing");
    FileProcessListPush("Missing1.zgm");
    FileProcessListPush("Missing2.zgm");
    CreateDirectoryA((folder + "Folder.zgm").c_str(), nullptr);
    FileProcessListPush("Folder.zgm");
    RebuildArchive("Maps.zgf");   // does not exist: opening it would end the process
    int nodes = 0;
    for (FileProcessList* node = gFileProcessList; node != nullptr; node = node->next)
        nodes++;
    EXPECT_EQ(nodes, 3);
    EXPECT_EQ(gCleanupList.count, 0);
    EXPECT_EQ(FolderMatches(folder, "*"), std::vector<std::string>{"Folder.zgm"});
}

TEST_F(Rebuild, LeavesExistingTemporaryNamesAlone)
{
    Use("tempnames");
    std::vector<uint8_t> old = DeliveredArchive({{"Old.zgm", "old", 1}});
    WriteBytes(folder + "Maps.zgf", old);
    WriteText(folder + "Maps.tmp", "not ours");
    WriteText(folder + "Maps.000", "not ours either");
    Pending("New.zgm", "new");
    FileProcessListPush("New.zgm");
    RebuildArchive("Maps.zgf");
    ASSERT_EQ(gCleanupList.count, 1);
    EXPECT_EQ(std::string(gCleanupList.paths[0]), folder + "Maps.001");
    EXPECT_EQ(ReadBytes(folder + "Maps.tmp"), Bytes("not ours"));
    EXPECT_EQ(ReadBytes(folder + "Maps.000"), Bytes("not ours either"));
    EXPECT_FALSE(PathExists(folder + "Maps.001"));
    std::vector<TestEntry> entries = Entries(Archive("Maps.zgf"));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "New.zgm");
    EXPECT_EQ(entries[1].data, "old");
}

TEST_F(Rebuild, GivesAnEmptyFileTheOffsetOfTheNextWrittenEntry)
{
    Use("empty");
    WriteBytes(folder + "Maps.zgf", DeliveredArchive({{"Old.zgm", "old", 1}}));
    Pending("Next.zgm", "next");
    Pending("Empty.zgm", "");
    FileProcessListPush("Next.zgm");
    FileProcessListPush("Empty.zgm");   // merged first
    RebuildArchive("Maps.zgf");
    std::vector<uint8_t> bytes = Archive("Maps.zgf");
    EXPECT_EQ(ArchiveProblem(bytes), "");
    uint32_t emptyOffset, nextOffset;
    TestEntry empty = ReadEntry(bytes, 0, &emptyOffset);
    TestEntry next = ReadEntry(bytes, 1, &nextOffset);
    EXPECT_EQ(empty.name, "Empty.zgm");
    EXPECT_EQ(empty.data, "");
    EXPECT_EQ(next.name, "Next.zgm");
    EXPECT_EQ(emptyOffset, Get32(bytes, 16));
    EXPECT_EQ(emptyOffset, nextOffset);
}

TEST_F(Rebuild, ReplacesOnlyTheFirstEntryOfANameInDirectoryOrder)
{
    struct Row {
        const char* first;
        const char* second;
    };
    const Row rows[] = {{"Same.zgm", "SAME.zgm"}, {"SAME.zgm", "Same.zgm"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.first);
        Use(row.first[1] == 'a' ? "same1" : "same2");
        // Many other names around them, so the look-up cannot get by on a short walk.
        std::vector<TestEntry> old;
        for (int i = 0; i < 200; i++)
            old.push_back({"Filler" + std::to_string(i) + ".zgm", std::to_string(i), 0});
        old.push_back({row.first, "first", 7});
        old.push_back({row.second, "second", 8});
        WriteBytes(folder + "Maps.zgf", DeliveredArchive(old));
        Pending("same.zgm", "new");
        FileProcessListPush("same.zgm");
        RebuildArchive("Maps.zgf");

        std::vector<uint8_t> bytes = Archive("Maps.zgf");
        EXPECT_EQ(ArchiveProblem(bytes), "");
        std::vector<std::string> kept;
        for (const TestEntry& entry : Entries(bytes)) {
            if (CompareNames(entry.name.c_str(), "same.zgm") == 0)
                kept.push_back(entry.name + "=" + entry.data);
        }
        std::sort(kept.begin(), kept.end());
        std::vector<std::string> expected = {"same.zgm=new", std::string(row.second) + "=second"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(kept, expected);
        EXPECT_EQ(Get32(bytes, 12), 202u);
    }
}

// Entries larger than the copy buffer and the carry window go through whole, and an archive of tens of
// MiB (whose disk flush starts in the background while it is written) comes out complete.
TEST_F(Rebuild, CopiesLargeEntriesAndLargeArchivesWhole)
{
    Use("large");
    auto pattern = [](size_t size, int seed) {
        std::string data(size, '\0');
        for (size_t i = 0; i < size; i++)
            data[i] = (char)(i * seed + i / 8192);
        return data;
    };
    std::vector<TestEntry> old = {{"Big.zgPic", pattern(2 * CARRY_WINDOW_SIZE + 5, 13), 5},
                                  {"Buffer.zgPic", pattern(3 * COPY_BUFFER_SIZE + 5, 11), 6}};
    for (int i = 0; i < 40; i++)
        old.push_back({"Mid" + std::to_string(100 + i) + ".zgPic", pattern(CARRY_WINDOW_SIZE - 3, i + 1), 7});
    old.push_back({"Small.zgPic", "s", 8});
    std::string newData = pattern(CARRY_WINDOW_SIZE + 7, 7);
    WriteBytes(folder + "Pics.zgf", DeliveredArchive(old));
    Pending("Bigger.zgPic", newData);
    FileProcessListPush("Bigger.zgPic");
    RebuildArchive("Pics.zgf");
    std::vector<uint8_t> bytes = Archive("Pics.zgf");
    EXPECT_EQ(ArchiveProblem(bytes), "");
    std::vector<TestEntry> entries = Entries(bytes);
    ASSERT_EQ(entries.size(), old.size() + 1);
    EXPECT_TRUE(entries[0].data == old[0].data);
    EXPECT_TRUE(entries[1].name == "Bigger.zgPic" && entries[1].data == newData);
    EXPECT_TRUE(entries[2].data == old[1].data);
    for (size_t i = 3; i < entries.size(); i++)
        EXPECT_TRUE(entries[i].name == old[i - 1].name && entries[i].data == old[i - 1].data) << entries[i].name;
    EXPECT_TRUE(FolderMatches(folder, "*.tmp").empty());
}

TEST_F(Rebuild, RecordsOneTemporaryPathPerRebuild)
{
    Use("two");
    WriteBytes(folder + "Maps.zgf", DeliveredArchive({{"M.zgm", "m", 1}}));
    WriteBytes(folder + "Pics.zgf", DeliveredArchive({{"P.zgPic", "p", 1}}));
    Pending("M2.zgm", "m2");
    FileProcessListPush("M2.zgm");
    RebuildArchive("Maps.zgf");
    Pending("P2.zgPic", "p2");
    FileProcessListPush("P2.zgPic");
    RebuildArchive("Pics.zgf");
    ASSERT_EQ(gCleanupList.count, 2);
    EXPECT_EQ(std::string(gCleanupList.paths[0]), folder + "Maps.tmp");
    EXPECT_EQ(std::string(gCleanupList.paths[1]), folder + "Pics.tmp");
    EXPECT_EQ(Entries(Archive("Maps.zgf")).size(), 2u);
    EXPECT_EQ(Entries(Archive("Pics.zgf")).size(), 2u);
    EXPECT_EQ(Entries(Archive("Pics.zgf"))[1].name, "P2.zgPic");
    EXPECT_TRUE(FolderMatches(folder, "*.tmp").empty());
}

}   // namespace
