// The whole walk of both editions' action tables on the host, over the POSIX twin, under ASan and UBSan:
// every release that passes the gates, from its first row to the table's end, against the files, archive
// entries, registry values, log lines, boxes and Notepad start it must leave.
#include "archive.h"
#include "archive_check.h"
#include "executor.h"
#include "host_walk.h"
#include "release_walks.h"
#include "test_files.h"
#include "twin.h"
#include "update.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

class HostWalk : public ::testing::TestWithParam<ReleaseCase> {
protected:
    void SetUp() override { install = MakeHostInstall("release"); }
    void TearDown() override
    {
        TwinNotepadIsThere(1);
        RemoveHostInstall(&install);
    }
    HostInstall install;
};

void ExpectArchive(const FolderFiles& files, const char* name, const ArchiveContent& expected)
{
    SCOPED_TRACE(name);
    ASSERT_TRUE(files.count(name));
    std::vector<uint8_t> bytes(files.at(name).begin(), files.at(name).end());
    ASSERT_EQ("", ArchiveProblem(bytes));
    EXPECT_EQ(expected, ArchiveContentOf(bytes));
}

TEST_P(HostWalk, EveryReleaseThatPassesTheGatesIsUpdated)
{
    const ReleaseCase& release = GetParam();
    LayOutInstallation(install, OldInstallation(release.version, 0));
    ASSERT_EQ(1, WalkRelease(install, release.version));

    WalkRecords records = ReadRecords(install);
    EXPECT_EQ(release.actionLines, records.log);
    EXPECT_EQ(std::vector<std::string>{}, records.boxes);
    EXPECT_EQ(std::vector<std::string>{}, records.fatal);
    EXPECT_EQ(std::vector<std::string>{install.game + "ReadMePatch.txt"}, records.notepad);

    // Exactly the old files and the written ones: no loose file, partial file or temporary archive is left.
    FolderFiles files = ReadFolder(install.game);
    std::set<std::string> names, expectedNames;
    for (const auto& file : files)
        names.insert(file.first);
    for (const auto& file : OldInstallation(release.version, 0))
        expectedNames.insert(file.first);
    for (const auto& written : release.written) {
        expectedNames.insert(written.first);
        EXPECT_TRUE(files[written.first] == PayloadFile(written.second)) << written.first;
    }
    EXPECT_EQ(expectedNames, names);
    ExpectArchive(files, "Maps.zgf", MapsAfter(release, TIDEWAR_PAYLOAD_DIR));
    ExpectArchive(files, "Pics.zgf", PicsAfter(release, TIDEWAR_PAYLOAD_DIR));

    // The version values as REG_BINARY and the detection value beside them as REG_SZ.
    std::map<std::string, std::string> expectedValues = {{"ZoneVersion", std::string("3:1.3.3", 8)},
                                                         {"Version", "3:" + std::string(release.versionValue, 6)},
                                                         {"UpdateLevel", std::string("1:1.3.3", 8)}};
    EXPECT_EQ(expectedValues, PublisherValues(install));
}

INSTANTIATE_TEST_SUITE_P(Releases, HostWalk, ::testing::ValuesIn(ReleaseCases()),
                         [](const ::testing::TestParamInfo<ReleaseCase>& info) { return ReleaseTestName(info.param); });

// The new release takes the walk nowhere: no row applies to it.
TEST(HostWalkRerun, NewReleaseChangesNothing)
{
    HostInstall install = MakeHostInstall("rerun");
    LayOutInstallation(install, OldInstallation("1.0.0", 0));
    ASSERT_EQ(1, WalkRelease(install, "1.0.0"));
    FolderFiles after = ReadFolder(install.game);
    std::map<std::string, std::string> values = PublisherValues(install);
    ASSERT_EQ(1, WalkRelease(install, "1.3.3"));
    EXPECT_TRUE(after == ReadFolder(install.game));
    EXPECT_EQ(values, PublisherValues(install));
    WalkRecords records = ReadRecords(install);
    EXPECT_TRUE(records.log.empty() && records.boxes.empty() && records.notepad.empty());
    RemoveHostInstall(&install);
}

// Without Notepad the read-me row shows its box and the walk still completes.
TEST(HostWalkRerun, NoNotepadStillCompletes)
{
    HostInstall install = MakeHostInstall("notepad");
    LayOutInstallation(install, OldInstallation("1.3.1", 0));
    TwinNotepadIsThere(0);
    EXPECT_EQ(1, WalkRelease(install, "1.3.1"));
    TwinNotepadIsThere(1);
    WalkRecords records = ReadRecords(install);
    EXPECT_EQ(std::vector<std::string>{"10 1 Can't find NODEPAD.EXE to view ReadMePatch.txt!"}, records.boxes);
    EXPECT_TRUE(records.notepad.empty());
    RemoveHostInstall(&install);
}

// A row that reads what an earlier row of the run prepared reads the prepared bytes: a rebuild of an
// archive that an extract row wrote, and a second rebuild of the archive the first one wrote. A queued file
// that a later delete row removes never takes its name; one that none removes does.
TEST(HostWalkPrepared, ARowReadsWhatAnEarlierRowPrepared)
{
    static const ProcessAction kTable[] = {
        {PA_EXTRACT | PA_COMPRESSED, "9.9.9", "Fonts.zgf", nullptr, nullptr, 103},
        {PA_QUEUE, "9.9.9", "FM_049_Border.zgm", nullptr, nullptr, 113},
        {PA_REBUILD, "9.9.9", "Fonts.zgf", nullptr, nullptr, 0},
        {PA_QUEUE, "9.9.9", "FullOcean.zgm", nullptr, nullptr, 117},
        {PA_REBUILD, "9.9.9", "Fonts.zgf", nullptr, nullptr, 0},
        {PA_DELETE, "9.9.9", "FM_049_Border.zgm", nullptr, nullptr, 0},
        {PA_END, nullptr, nullptr, nullptr, nullptr, 0},
    };
    HostInstall install = MakeHostInstall("prepared");
    LayOutInstallation(install, {{"Fonts.zgf", "old fonts, no archive"}});
    FileProcessListFree();
    snprintf(gUpdate.currentVersion, sizeof gUpdate.currentVersion, "%s", "1.0.0");
    ASSERT_EQ(1, RunProcessActions(kTable));

    std::string fonts = PayloadFile("103-Fonts.zgf");
    ArchiveContent expected = ArchiveContentOf(std::vector<uint8_t>(fonts.begin(), fonts.end()));
    ASSERT_FALSE(expected.empty());
    expected["FM_049_Border.zgm"] = PayloadFile("113-FM_049_Border.zgm");
    expected["FullOcean.zgm"] = PayloadFile("117-FullOcean.zgm");
    FolderFiles files = ReadFolder(install.game);
    ExpectArchive(files, "Fonts.zgf", expected);
    EXPECT_TRUE(files["FullOcean.zgm"] == PayloadFile("117-FullOcean.zgm"));
    EXPECT_EQ(2u, files.size()) << "no loose, side, kept or temporary file beside them";
    EXPECT_EQ(std::vector<std::string>{}, ReadRecords(install).boxes);
    RemoveHostInstall(&install);
}

}   // namespace
