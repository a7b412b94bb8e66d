// Rebuilds in process against real files under Wine: the scenario table over Win32, and archives large
// enough that their disk flush starts in the background while they are written.
#include "archive.h"
#include "rebuild_in_place.h"
#include "archive_check.h"
#include "use_game_folder.h"
#include "merge_scenarios.h"
#include "test_files.h"
#include "test_folders.h"
#include "zgf_fixture.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

std::string ScenarioFolder(const char* label)
{
    std::string folder = ScratchFolder("rebuild", label);
    UseGameFolder(folder);
    return folder;
}

void ScenarioFolderDone(const std::string& folder)
{
    RemoveTree(folder);
}

void ScenarioSetTime(const std::string& path, uint32_t seconds)
{
    SetFileTimeSeconds(path, seconds);
}

void ScenarioMakeDirectory(const std::string& path)
{
    MakeDirectories(path);
}

std::vector<std::string> ScenarioFolderNames(const std::string& folder)
{
    return FolderMatches(folder, "*");
}

namespace {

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
    QueueGameFile("Bigger.zgPic");
    RebuildInPlace("Pics.zgf");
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

}   // namespace
