// A whole run in a program that carries no payloads: the first row's payload cannot be loaded, the run
// shows that row's box and then its failure box, and the file stays as it was.
#include "update_run.h"
#include "release_table.h"
#include "fixtures.h"
#include "gui_driver.h"
#include "test_files.h"
#include "test_folders.h"

#include <gtest/gtest.h>
#include <string>

TEST(MissingPayload, RowBoxThenFailureBoxAndTheFileUntouched)
{
    const char* game = "C:\\tidewar-missing-payload\\Game";
    RemoveTree("C:\\tidewar-missing-payload");
    ASSERT_TRUE(MakeDirectories(game));
    ASSERT_TRUE(SetLobbyRegistration(game, "Tidewar.exe"));
    ASSERT_TRUE(WriteFileOfSize("C:\\tidewar-missing-payload\\Game\\Tidewar.exe", ReleaseSize("1.3.1")));
    std::string before = FileText("C:\\tidewar-missing-payload\\Game\\Tidewar.exe");
    ASSERT_EQ(ReleaseSize("1.3.1"), before.size());

    ASSERT_TRUE(BoxWatcherStart());
    EXPECT_EQ(0, RunUpdate(GetModuleHandleA(NULL), SW_HIDE));
    BoxWatcherStop();

    ASSERT_EQ(2, BoxWatcherCount());
    DriverBox box;
    BoxWatcherGet(0, &box);
    EXPECT_STREQ("Can't alloc Resource!\n", box.text);
    EXPECT_EQ(1, box.owned);
    EXPECT_EQ(1, box.errorIcon);
    BoxWatcherGet(1, &box);
    EXPECT_STREQ("There was a error copying the files. This update did not compleate.", box.text);
    EXPECT_EQ(1, box.errorIcon);

    EXPECT_TRUE(before == FileText("C:\\tidewar-missing-payload\\Game\\Tidewar.exe"));
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, kTestLobbyKey);
    RemoveTree("C:\\tidewar-missing-payload");
}
