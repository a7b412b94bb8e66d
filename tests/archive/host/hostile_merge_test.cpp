// The merge against things put in the game folder by someone else, on the host under the sanitizers: a
// queued file prepared by its row and then changed, links and shared files at the names the merge reads or
// creates. Nothing outside the folder may be read, written or removed, and the old archive must stay.
#include "archive.h"
#include "../rebuild_in_place.h"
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
    // Prepares Pend.zgm as a queue row does: a transient file beside it, sealed and queued, never at its name.
    TransientFile* QueuePrepared(const char* bytes)
    {
        std::string path = folder + "Pend.zgm";
        TransientFile* file = TransientFileCreateNew((path + "~").c_str(), 0, nullptr);
        EXPECT_NE(nullptr, file);
        size_t length = strlen(bytes);
        EXPECT_TRUE(TransientFileWrite(file, bytes, length) && TransientFileSeal(file, length));
        FileProcessListPushPrepared(path.c_str(), file);
        return file;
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

// Whatever is put at the target's name after the row, the rebuild merges the bytes the row wrote, read
// through the prepared file's handle, and reads nothing outside; a change to the prepared file itself (its
// bytes or its own name, which only a program outside Windows' sharing can make) ends the rebuild with the
// read error, the archive untouched.
TEST_F(HostileMerge, APreparedFileIsMergedThroughItsHandleWhateverIsAtItsNames)
{
    struct Row {
        const char* label;
        void (*change)(const std::string& name, const std::string& outside);
        bool readError;
    };
    const Row rows[] = {
        {"a symlink to a file outside at its target's name",
         [](const std::string& name, const std::string& out) {
             ASSERT_EQ(0, symlink((out + "/secret").c_str(), name.c_str()));
         },
         false},
        {"a hard link to a file outside at its target's name",
         [](const std::string& name, const std::string& out) {
             ASSERT_EQ(0, link((out + "/secret").c_str(), name.c_str()));
         },
         false},
        {"other bytes moved over its own name",
         [](const std::string& name, const std::string& out) {
             WriteText(out + "/forged", "forged");
             ASSERT_EQ(0, rename((out + "/forged").c_str(), (name + "~").c_str()));
         },
         true},
        {"its own name removed", [](const std::string& name, const std::string&) { unlink((name + "~").c_str()); },
         true},
        {"other bytes written into it",
         [](const std::string& name, const std::string&) { WriteText(name + "~", "forged"); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        FileProcessListFree();
        WriteText(folder + "Maps.zgf", archive);
        TransientFile* file = QueuePrepared("new pending");
        row.change(folder + "Pend.zgm", outside);
        if (row.readError) {
            EXPECT_EXIT(RebuildInPlace("Maps.zgf"), ::testing::ExitedWithCode(kFatalExitCodes[FATAL_READ]),
                        "Read Error with .*Pend.zgm!");
            ExpectUntouched();
        } else {
            RebuildInPlace("Maps.zgf");
            std::string rebuilt = FileText(folder + "Maps.zgf");
            EXPECT_NE(std::string::npos, rebuilt.find("new pending"));
            EXPECT_EQ(std::string::npos, rebuilt.find("old pending"));
            EXPECT_EQ(std::string::npos, rebuilt.find("secret"));
            EXPECT_EQ("another user's secret", FileText(outside + "/secret"));
        }
        TransientFileDiscard(file);
        FileProcessListFree();
        unlink((folder + "Pend.zgm").c_str());
        unlink((folder + "Pend.zgm~").c_str());
        std::vector<std::string> names = FolderNames(folder);
        EXPECT_EQ(std::vector<std::string>{"Maps.zgf"}, names);
    }
}

// A name queued alone (no prepared file) and the archive itself are read only when they are regular files of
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
        QueueGameFile("Pend.zgm");
        EXPECT_EXIT(RebuildInPlace("Maps.zgf"), ::testing::ExitedWithCode(kFatalExitCodes[row.error]), row.message);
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
    QueueGameFile("Pend.zgm");
    RebuildInPlace("Maps.zgf");
    EXPECT_NE(std::string::npos, FileText(folder + "Maps.zgf").find("pending"));
    EXPECT_EQ((std::vector<std::string>{"secret"}), FolderNames(outside + "/"));
    EXPECT_EQ("another user's secret", FileText(outside + "/secret"));
    EXPECT_EQ((std::vector<std::string>{"Maps.000", "Maps.tmp", "Maps.zgf", "Pend.zgm"}), FolderNames(folder));
}

}   // namespace
