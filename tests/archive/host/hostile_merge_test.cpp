// The merge against things put in the game folder by someone else, on the host under the sanitizers: a
// queued file held by its row and then replaced, links and shared files at the names the merge reads or
// creates. Nothing outside the folder may be read, written or removed, and the old archive must stay.
#include "archive.h"
#include "test_files.h"
#include "zgf_fixture.h"
#include "host_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string Text(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

class HostileMerge : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = UseScratchGame("hostile");
        outside = folder.substr(0, folder.size() - 1) + "-outside";
        RemoveScratchGame(outside + "/");
        ASSERT_EQ(0, mkdir(outside.c_str(), 0755));
        WriteText(outside + "/secret", "another user's secret");
        archive = Text(DeliveredArchive({{"Old.zgm", "old", 10}, {"Pend.zgm", "old pending", 20}}));
        WriteText(folder + "Maps.zgf", archive);
    }
    void TearDown() override
    {
        FileProcessListFree();
        RemoveScratchGame(folder);
        RemoveScratchGame(outside + "/");
    }
    // Writes Pend.zgm as a queue row does, through a transient file committed and held.
    HeldFile* QueueHeld(const char* bytes)
    {
        std::string path = folder + "Pend.zgm";
        TransientFile* file = TransientFileCreateNew((path + "~").c_str(), 0, nullptr);
        EXPECT_NE(nullptr, file);
        size_t length = strlen(bytes);
        EXPECT_TRUE(TransientFileWrite(file, bytes, length) && TransientFileSeal(file, length));
        HeldFile* held = nullptr;
        EXPECT_TRUE(TransientFileCommitHeld(file, path.c_str(), &held));
        EXPECT_NE(nullptr, held);
        FileProcessListPushHeld("Pend.zgm", held);
        return held;
    }
    void ExpectUntouched()
    {
        EXPECT_EQ(archive, FileText(folder + "Maps.zgf"));
        EXPECT_EQ("another user's secret", FileText(outside + "/secret"));
    }
    std::string folder;
    std::string outside;
    std::string archive;
};

TEST_F(HostileMerge, AHeldFileIsMergedThroughItsHandleAndDeletedThroughIt)
{
    HeldFile* held = QueueHeld("new pending");
    RebuildArchive("Maps.zgf");
    std::string rebuilt = FileText(folder + "Maps.zgf");
    EXPECT_NE(std::string::npos, rebuilt.find("new pending"));
    EXPECT_EQ(std::string::npos, rebuilt.find("old pending"));
    HeldFileDelete(held);
    EXPECT_EQ(std::vector<std::string>{"Maps.zgf"}, FolderNames(folder));
}

// Whatever replaces the held file after its row, the rebuild ends with the read error before the archive
// is touched, and reads nothing outside; the delete through the handle then leaves the replacement alone.
TEST_F(HostileMerge, AHeldFileReplacedAfterItsRowEndsTheRebuild)
{
    struct Row {
        const char* label;
        void (*replace)(const std::string& name, const std::string& outside);
    };
    const Row rows[] = {
        {"a symlink to a file outside",
         [](const std::string& name, const std::string& out) {
             unlink(name.c_str());
             ASSERT_EQ(0, symlink((out + "/secret").c_str(), name.c_str()));
         }},
        {"a hard link to a file outside",
         [](const std::string& name, const std::string& out) {
             unlink(name.c_str());
             ASSERT_EQ(0, link((out + "/secret").c_str(), name.c_str()));
         }},
        {"other bytes written into it", [](const std::string& name, const std::string&) { WriteText(name, "forged"); }},
        {"other bytes moved over it",
         [](const std::string& name, const std::string& out) {
             WriteText(out + "/forged", "forged");
             ASSERT_EQ(0, rename((out + "/forged").c_str(), name.c_str()));
         }},
        {"nothing: it was removed", [](const std::string& name, const std::string&) { unlink(name.c_str()); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        FileProcessListFree();
        unlink((folder + "Pend.zgm").c_str());
        HeldFile* held = QueueHeld("new pending");
        row.replace(folder + "Pend.zgm", outside);
        EXPECT_EXIT(RebuildArchive("Maps.zgf"), ::testing::ExitedWithCode(kFatalExitCodes[FATAL_READ]),
                    "Read Error with .*Pend.zgm!");
        HeldFileDelete(held);
        ExpectUntouched();
        std::vector<std::string> names = FolderNames(folder);
        EXPECT_EQ(0, std::count(names.begin(), names.end(), "Maps.tmp"));
    }
}

// A name queued alone (no held file) and the archive itself are read only when they are regular files of
// the folder with one link.
TEST_F(HostileMerge, LinksAtTheNamesItReadsAreRefused)
{
    struct Row {
        const char* label;
        const char* name;
        int hard;
        FatalError error;
        const char* message;
    };
    const Row rows[] = {
        {"symlink at the queued name", "Pend.zgm", 0, FATAL_READ, "Read Error with .*Pend.zgm!"},
        {"hard link at the queued name", "Pend.zgm", 1, FATAL_READ, "Read Error with .*Pend.zgm!"},
        {"symlink at the archive", "Maps.zgf", 0, FATAL_OPEN, "Can't open .*Maps.zgf!"},
        {"hard link at the archive", "Maps.zgf", 1, FATAL_OPEN, "Can't open .*Maps.zgf!"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        FileProcessListFree();
        WriteText(folder + "Maps.zgf", archive);
        WriteText(folder + "Pend.zgm", "pending");
        std::string name = folder + row.name;
        std::string target = outside + "/secret";
        if (std::string(row.name) == "Maps.zgf") {
            target = outside + "/archive";
            WriteText(target, archive);
        }
        unlink(name.c_str());
        ASSERT_EQ(0, row.hard ? link(target.c_str(), name.c_str()) : symlink(target.c_str(), name.c_str()));
        FileProcessListPush("Pend.zgm");
        EXPECT_EXIT(RebuildArchive("Maps.zgf"), ::testing::ExitedWithCode(kFatalExitCodes[row.error]), row.message);
        EXPECT_EQ("another user's secret", FileText(outside + "/secret"));
        unlink(name.c_str());
    }
}

// A dangling link, which the file search does not list, and a link at the next name are both passed over
// by the temporary archive, never created through or removed.
TEST_F(HostileMerge, TheTemporaryArchiveGoesAroundLinksAtItsNames)
{
    ASSERT_EQ(0, symlink((outside + "/missing").c_str(), (folder + "Maps.tmp").c_str()));
    ASSERT_EQ(0, symlink((outside + "/secret").c_str(), (folder + "Maps.000").c_str()));
    WriteText(folder + "Pend.zgm", "pending");
    FileProcessListPush("Pend.zgm");
    RebuildArchive("Maps.zgf");
    EXPECT_NE(std::string::npos, FileText(folder + "Maps.zgf").find("pending"));
    EXPECT_EQ((std::vector<std::string>{"secret"}), FolderNames(outside + "/"));
    EXPECT_EQ("another user's secret", FileText(outside + "/secret"));
    EXPECT_EQ((std::vector<std::string>{"Maps.000", "Maps.tmp", "Maps.zgf", "Pend.zgm"}), FolderNames(folder));
}

}   // namespace
