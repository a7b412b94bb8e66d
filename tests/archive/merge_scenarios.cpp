// The merge's scenario table and its one runner, compiled into the host and the Wine test programs.
#include "merge_scenarios.h"
#include "archive.h"
#include "rebuild_in_place.h"
#include "archive_check.h"
#include "test_files.h"
#include "zgf_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string.h>

const MergeScenario kMergeScenarios[] = {
    // Old A, B, C; b (lower case on disk) pushed, then D. The search reports the name as the disk spells it.
    {"WorkedExample",
     {{"Maps.zgf", {{"A", "aaa", 100}, {"B", "bbbb", 200}, {"C", "cc", 300}}}},
     0,
     {{"b", "new b!", 1600000000}, {"D", "dddddddd", 1600000001}},
     {},
     {{"Maps.zgf", {"B", "D"}}},
     {{"Maps.zgf", {{"A", "aaa", 100}, {"b", "new b!", 1600000000}, {"C", "cc", 300}, {"D", "dddddddd", 1600000001}}}},
     {"D", "b", "A", "C"},
     1,   // B's slot
     2,   // B's name
     0,
     {"Maps.tmp"},
     {"D", "Maps.zgf", "b"},   // the loose files stay for the delete rows
     0},
    // Every queued name missing or a folder: the archive is not even opened, so its absence ends nothing.
    {"NothingPendingWithoutArchive",
     {},
     0,
     {},
     {"Folder.zgm"},
     {{"Maps.zgf", {"Missing1.zgm", "Missing2.zgm", "Folder.zgm"}}},
     {},
     {},
     0,
     0,
     0,
     {},
     {"Folder.zgm"},
     3},
    // Two entries, so that a rebuild would have written them in another layout.
    {"NothingPendingLeavesTheArchive",
     {{"Maps.zgf", {{"A", "aaa", 100}, {"Z", "zz", 200}}}},
     0,
     {},
     {},
     {{"Maps.zgf", {"Gone.zgm"}}},
     {},
     {},
     0,
     0,
     1,
     {},
     {"Maps.zgf"},
     1},
    // Regular files at the temporary names are leftovers of a run whose server died (nothing removed them):
    // they go, so that crashes never pile up copies of an archive; a folder at a name is gone around.
    {"LeftoverTemporaryArchivesAreRemoved",
     {{"Maps.zgf", {{"Old.zgm", "old", 1}}}},
     0,
     {{"Maps.tmp", "a leftover", 5}, {"Maps.001", "another leftover", 6}, {"New.zgm", "new", 1500000000}},
     {"Maps.000"},
     {{"Maps.zgf", {"New.zgm"}}},
     {{"Maps.zgf", {{"New.zgm", "new", 1500000000}, {"Old.zgm", "old", 1}}}},
     {"New.zgm", "Old.zgm"},
     0,
     0,
     0,
     {"Maps.tmp"},
     {"Maps.000", "Maps.zgf", "New.zgm"},
     0},
    // Empty.zgm, pushed last, is merged first: it shares its offset with Next.zgm.
    {"EmptyFileTakesTheNextWrittenOffset",
     {{"Maps.zgf", {{"Old.zgm", "old", 1}}}},
     0,
     {{"Next.zgm", "next", 1500000000}, {"Empty.zgm", "", 1500000001}},
     {},
     {{"Maps.zgf", {"Next.zgm", "Empty.zgm"}}},
     {{"Maps.zgf", {{"Empty.zgm", "", 1500000001}, {"Next.zgm", "next", 1500000000}, {"Old.zgm", "old", 1}}}},
     {"Empty.zgm", "Next.zgm", "Old.zgm"},
     0,
     0,
     0,
     {"Maps.tmp"},
     {"Empty.zgm", "Maps.zgf", "Next.zgm"},
     0},
    // Many other names around them, so that the look-up cannot get by on a short walk; only the first of
    // the equal names in directory order is replaced, whichever spelling it has.
    {"FirstOfEqualNamesIsReplaced",
     {{"Maps.zgf", {{"Same.zgm", "first", 7}, {"SAME.zgm", "second", 8}}},
      {"Pics.zgf", {{"SAME.zgm", "first", 7}, {"Same.zgm", "second", 8}}}},
     200,
     {{"same.zgm", "new", 1500000000}},
     {},
     {{"Maps.zgf", {"same.zgm"}}, {"Pics.zgf", {"same.zgm"}}},
     {{"Maps.zgf", {{"same.zgm", "new", 1500000000}, {"SAME.zgm", "second", 8}}},
      {"Pics.zgf", {{"same.zgm", "new", 1500000000}, {"Same.zgm", "second", 8}}}},
     {},
     0,
     0,
     0,
     {"Maps.tmp", "Pics.tmp"},
     {"Maps.zgf", "Pics.zgf", "same.zgm"},
     0},
    // Each rebuild records its own temporary path and merges only what was queued since the one before.
    {"TwoRebuildsTwoTemporaryPaths",
     {{"Maps.zgf", {{"M.zgm", "m", 1}}}, {"Pics.zgf", {{"P.zgPic", "p", 1}}}},
     0,
     {{"M2.zgm", "m2", 1500000000}, {"P2.zgPic", "p2", 1500000000}},
     {},
     {{"Maps.zgf", {"M2.zgm"}}, {"Pics.zgf", {"P2.zgPic"}}},
     {{"Maps.zgf", {{"M.zgm", "m", 1}, {"M2.zgm", "m2", 1500000000}}},
      {"Pics.zgf", {{"P.zgPic", "p", 1}, {"P2.zgPic", "p2", 1500000000}}}},
     {"M2.zgm", "M.zgm"},
     0,
     0,
     0,
     {"Maps.tmp", "Pics.tmp"},
     {"M2.zgm", "Maps.zgf", "P2.zgPic", "Pics.zgf"},
     0},
};

const int kMergeScenarioCount = sizeof kMergeScenarios / sizeof kMergeScenarios[0];

namespace {

std::string FillerName(int i)
{
    return "Filler" + std::to_string(i) + ".zgm";
}

std::vector<TestEntry> Entries(const ScenarioFile* files)
{
    std::vector<TestEntry> entries;
    for (int i = 0; i < SCENARIO_ROOM && files[i].name != nullptr; i++)
        entries.push_back({files[i].name, files[i].data, files[i].time});
    return entries;
}

std::string Shown(const TestEntry& entry)
{
    return entry.name + "=" + entry.data + "@" + std::to_string(entry.time);
}

// Entries as shown, each run of names equal but for case sorted, since the merge leaves their order open.
std::vector<std::string> InNameOrder(const std::vector<TestEntry>& entries)
{
    std::vector<std::string> shown;
    size_t start = 0;
    for (size_t i = 0; i <= entries.size(); i++) {
        if (i < entries.size() && CompareNames(entries[start].name.c_str(), entries[i].name.c_str()) == 0) {
            shown.push_back(Shown(entries[i]));
            continue;
        }
        std::sort(shown.begin() + start, shown.end());
        if (i < entries.size())
            shown.push_back(Shown(entries[i]));
        start = i;
    }
    return shown;
}

// The rebuilt archive follows every rule and holds expected (fillers aside) in directory order.
void CheckArchive(const std::string& folder, const ScenarioArchive& expected, int fillers)
{
    SCOPED_TRACE(expected.name);
    std::vector<uint8_t> bytes = ReadBytes(folder + expected.name);
    ASSERT_EQ(ArchiveProblem(bytes), "");
    std::vector<TestEntry> found;
    int fillersFound = 0;
    for (uint32_t i = 0; i < Get32(bytes, 12); i++) {
        TestEntry entry = ReadEntry(bytes, i);
        if (entry.name.compare(0, 6, "Filler") == 0) {
            EXPECT_EQ(entry.name.substr(6, entry.name.size() - 10) + "@0",
                      entry.data + "@" + std::to_string(entry.time));
            fillersFound++;
            continue;
        }
        found.push_back(entry);
    }
    EXPECT_EQ(fillersFound, fillers);
    EXPECT_EQ(InNameOrder(found), InNameOrder(Entries(expected.entries)));
}

// The exact bytes: header, used slots, spare slots, names in write order, spare name bytes, data.
void CheckImage(const std::string& folder, const MergeScenario& scenario)
{
    std::vector<TestEntry> entries = Entries(scenario.after[0].entries);
    std::vector<int> order;
    for (int w = 0; w < SCENARIO_ROOM && scenario.written[w] != nullptr; w++) {
        for (size_t i = 0; i < entries.size(); i++) {
            if (entries[i].name == scenario.written[w])
                order.push_back((int)i);
        }
    }
    ASSERT_EQ(order.size(), entries.size());
    EXPECT_EQ(ReadBytes(folder + scenario.after[0].name),
              BuildArchive(entries, order, scenario.spareSlots, scenario.spareNameBytes));
}

std::vector<uint8_t> WriteArchive(const std::string& folder, const ScenarioArchive& archive, int fillers)
{
    std::vector<TestEntry> entries = Entries(archive.entries);
    for (int i = 0; i < fillers; i++)
        entries.push_back({FillerName(i), std::to_string(i), 0});
    std::vector<uint8_t> bytes = DeliveredArchive(entries);
    WriteBytes(folder + archive.name, bytes);
    return bytes;
}

class MergeScenarios : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override
    {
        FileProcessListFree();
        ScenarioFolderDone(folder);
    }
    std::string folder;
};

TEST_P(MergeScenarios, Rebuild)
{
    const MergeScenario& scenario = kMergeScenarios[GetParam()];
    folder = ScenarioFolder(scenario.label);
    std::vector<uint8_t> before;
    for (int i = 0; i < 2 && scenario.before[i].name != nullptr; i++) {
        std::vector<uint8_t> bytes = WriteArchive(folder, scenario.before[i], scenario.fillers);
        if (i == 0)
            before = bytes;
    }
    const ScenarioFile* loose = scenario.loose;
    for (int i = 0; i < SCENARIO_ROOM && loose[i].name != nullptr; i++) {
        WriteText(folder + loose[i].name, loose[i].data);
        ScenarioSetTime(folder + loose[i].name, loose[i].time);
    }
    for (int i = 0; i < SCENARIO_ROOM && scenario.directories[i] != nullptr; i++)
        ScenarioMakeDirectory(folder + scenario.directories[i]);

    for (int r = 0; r < 2 && scenario.rebuilds[r].target != nullptr; r++) {
        for (int i = 0; i < SCENARIO_ROOM && scenario.rebuilds[r].queued[i] != nullptr; i++)
            QueueGameFile(scenario.rebuilds[r].queued[i]);
        RebuildInPlace(scenario.rebuilds[r].target);
    }

    for (int i = 0; i < 2 && scenario.after[i].name != nullptr; i++)
        CheckArchive(folder, scenario.after[i], scenario.fillers);
    if (scenario.written[0] != nullptr)
        CheckImage(folder, scenario);
    if (scenario.keepsArchive) {
        EXPECT_EQ(ReadBytes(folder + scenario.before[0].name), before);
    }

    std::vector<std::string> temporaries;
    for (int i = 0; i < 2 && scenario.temporaries[i] != nullptr; i++)
        temporaries.push_back(folder + scenario.temporaries[i]);
    EXPECT_EQ(std::vector<std::string>(gCleanupList.paths, gCleanupList.paths + gCleanupList.count), temporaries);

    // Exactly these names: no temporary archive is left, and the loose files are as they were.
    std::vector<std::string> expectedNames;
    for (int i = 0; i < SCENARIO_ROOM && scenario.folderAfter[i] != nullptr; i++)
        expectedNames.push_back(scenario.folderAfter[i]);
    std::vector<std::string> names = ScenarioFolderNames(folder);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expectedNames);
    for (int i = 0; i < SCENARIO_ROOM && loose[i].name != nullptr; i++) {
        if (std::find(names.begin(), names.end(), loose[i].name) != names.end()) {
            EXPECT_EQ(FileText(folder + loose[i].name), loose[i].data) << loose[i].name;
        }
    }

    int left = 0;
    for (FileProcessList* node = gFileProcessList; node != nullptr; node = node->next)
        left++;
    EXPECT_EQ(left, scenario.queuedLeft);
}

INSTANTIATE_TEST_SUITE_P(Table, MergeScenarios, ::testing::Range(0, kMergeScenarioCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(kMergeScenarios[info.param].label);
                         });

}   // namespace
