// The executor in-process: which rows apply to each release, the dispatch of every kind of flags value,
// the payload loader, and the output files that never leave a short file behind.
#include "archive.h"
#include "executor.h"
#include "log_window.h"
#include "output_file.h"
#include "payload_blob.h"
#include "payload_list.h"
#include "payload_paths.h"
#include "update.h"
#include "fixtures.h"
#include "gui_driver.h"
#include "release_walks.h"
#include "test_files.h"
#include "test_folders.h"
#include "test_text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// The payload table's rows (payloads/catalogue.txt, through the generated payload_list.h).
struct PayloadInfo {
    // The number LoadPayload takes, and the one the action rows carry in resourceOrRoot.
    uint16_t id;
    int compressed;       // stored in the compressed payload form, decoded while written
    uint32_t fileBytes;   // bytes of the file it becomes: decoded size, or stored size when stored as is
    const char* target;   // the file name it is written as
};
// Puts the generated list's columns into the order of PayloadInfo and drops kind. A list with more
// rows than PAYLOAD_COUNT does not compile.
#define CATALOGUE_ROW(id, target, packed, plainSize, kind) {id, packed, plainSize, target},
static const PayloadInfo kPayloadCatalogue[PAYLOAD_COUNT] = {PAYLOAD_ROWS(CATALOGUE_ROW)};

// The fixture removes this whole tree before and after each of its tests, so nothing to be kept
// may lie in it.
static const char kRoot[] = "C:\\tidewar-actions-test";
// The closing backslash is needed: GamePath appends the file name directly, and destinationDir
// ends in one after a real lookup.
static const char kGame[] = "C:\\tidewar-actions-test\\Game\\";

// Empties the list box as it reads it, so that a call returns the lines logged since the last one.
static std::vector<std::string> TakeLog()
{
    std::vector<std::string> lines = ListBoxLines((HWND)gUpdate.logList);
    SendMessageA((HWND)gUpdate.logList, LB_RESETCONTENT, 0, 0);
    return lines;
}

static std::string PayloadFile(const char* name)
{
    // The expected bytes come from the payload folder, not from the embedded copy, so a comparison
    // with them also tests the embedding.
    return FileText(std::string(TIDEWAR_PAYLOAD_DIR) + "/" + name);
}

static std::string GamePath(const char* name)
{
    return std::string(kGame) + name;
}

// Starts each test with an empty game folder, an installed release 1.0.0, no queued files, an
// empty log and a running box watcher. A test that needs another release or a game executable's
// name sets it after SetUp.
class ExecutorTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, so its tests share one log window. LogPrintf adds nothing
    // while logList is null: without the window, the tests that expect log lines would fail.
    static void SetUpTestSuite()
    {
        gUpdate.instance = GetModuleHandleA(NULL);
        CreateLogWindow();
    }
    void SetUp() override
    {
        RemoveTree(kRoot);
        ASSERT_TRUE(MakeDirectories(kGame));
        strcpy(gUpdate.destinationDir, kGame);
        // Older than the 9.9.9 that most test rows carry, so those rows apply.
        strcpy(gUpdate.currentVersion, "1.0.0");
        // Empty, so that no row's target counts as the game's executable.
        gUpdate.gameFileName[0] = '\0';
        // The queue is global and would otherwise bring entries from one test into the next.
        FileProcessListFree();
        TakeLog();
        ASSERT_TRUE(BoxWatcherStart());
    }
    void TearDown() override
    {
        BoxWatcherStop();
        FileProcessListFree();
        RemoveTree(kRoot);
    }
    // The texts of the boxes seen so far, in the watcher's order; the latest is at the back.
    static std::vector<std::string> Boxes()
    {
        std::vector<std::string> texts;
        for (int i = 0; i < BoxWatcherCount(); i++) {
            DriverBox box;
            BoxWatcherGet(i, &box);
            texts.push_back(box.text);
        }
        return texts;
    }
};

// Which rows each release's walk carries out is shown by the walks themselves, their log lines checked for
// every release the gates pass (actions.walk_host over the twin, e2e.update with the real executable); here
// the gate that asks the tables whether anything is left to do.
TEST(ActionTables, RowsApplyToEveryReleaseButTheUpdatesOwn)
{
    for (const ReleaseCase& release : ReleaseCases()) {
        SCOPED_TRACE(release.version);
        strcpy(gUpdate.currentVersion, release.version);
        bool us = strcmp(release.edition, "US") == 0;
        // The edition chooses the table, and in that table at least one row must be left to do for
        // the release.
        EXPECT_EQ(1, ActionsApply(us ? kUsActionTable : kInternationalActionTable));
    }
    // At the release its own table leads to, nothing is left to do and the gate answers 0: 1.3.3
    // for the US table, 2.2.3 for the international one.
    strcpy(gUpdate.currentVersion, "1.3.3");
    EXPECT_EQ(0, ActionsApply(kUsActionTable));
    strcpy(gUpdate.currentVersion, "2.2.3");
    EXPECT_EQ(0, ActionsApply(kInternationalActionTable));
}

TEST(ActionTables, EveryPayloadIsEmbeddedInTheFormItsRowsExpect)
{
    // A compressed payload pairs with decoding rows, a stored one with queue rows; sizes as catalogued.
    const ProcessAction* tables[] = {kUsActionTable, kInternationalActionTable};
    for (const PayloadInfo& info : kPayloadCatalogue) {
        SCOPED_TRACE(info.id);
        // Counted over both tables, since a payload may serve either edition or both.
        int rows = 0;
        for (const ProcessAction* table : tables)
            for (const ProcessAction* row = table; row->flags != PA_END; row++)
                if ((row->flags & (PA_EXTRACT | PA_QUEUE)) && row->resourceOrRoot == info.id) {
                    // The whole flags value must match, so a further bit in the row fails too. The
                    // test of the flags above is needed because resourceOrRoot holds a registry
                    // root, not a payload id, in registry rows.
                    EXPECT_EQ(info.compressed ? (uint32_t)(PA_EXTRACT | PA_COMPRESSED) : (uint32_t)PA_QUEUE,
                              row->flags);
                    EXPECT_STREQ(info.target, row->target);
                    rows++;
                }
        // A payload that no row names would be embedded for nothing.
        EXPECT_GE(rows, 1);
        PayloadBlob* blob = LoadPayload(GetModuleHandleA(NULL), info.id);
        ASSERT_NE(nullptr, blob);
        uint32_t fileBytes = blob->length;
        if (info.compressed) {
            // The compressed form keeps its decoded size in the four bytes at offset 12. This
            // check stops the test before the copy could read past a shorter blob.
            ASSERT_GE(blob->length, 32u);
            memcpy(&fileBytes, blob->bytes + 12, 4);
        }
        EXPECT_EQ(info.fileBytes, fileBytes);
        FreePayloadBlob(blob);
    }
}

TEST(PayloadBlob, LoadsByTheLow16BitsAndKeepsTheId)
{
    HINSTANCE self = GetModuleHandleA(NULL);
    // No payload has the id 110, and the executor tests below use it as their missing one. Adding
    // 0x10000 leaves the low 16 bits as they are, so that load must fail as well.
    EXPECT_EQ(nullptr, LoadPayload(self, 110));
    EXPECT_EQ(nullptr, LoadPayload(self, 0x10000 + 110));
    PayloadBlob* plain = LoadPayload(self, 113);
    PayloadBlob* high = LoadPayload(self, 0x70071);   // low 16 bits: 113
    ASSERT_NE(nullptr, plain);
    ASSERT_NE(nullptr, high);
    // Both loads find the same bytes, but each blob keeps the number it was asked for, upper bits
    // included.
    EXPECT_EQ(113u, plain->id);
    EXPECT_EQ(0x70071u, high->id);
    EXPECT_EQ(std::string((char*)plain->bytes, plain->length), std::string((char*)high->bytes, high->length));
    EXPECT_EQ(PayloadFile("113-FM_049_Border.zgm"), std::string((char*)plain->bytes, plain->length));
    FreePayloadBlob(plain);
    FreePayloadBlob(high);

    PayloadBlob* empty = CreatePayloadBlob(7, 0);
    ASSERT_NE(nullptr, empty);
    // A blob of length 0 still has a buffer, so a null bytes pointer does not stand for an empty
    // payload.
    EXPECT_NE(nullptr, empty->bytes);
    EXPECT_EQ(0u, empty->length);
    FreePayloadBlob(empty);
    // Null must be accepted, as LoadPayload returns it when there is nothing to load.
    FreePayloadBlob(NULL);
}

TEST_F(ExecutorTest, EmptyTableAndSkippedRowsLogNothing)
{
    const ProcessAction onlyEnd[] = {{PA_END, NULL, NULL, NULL, NULL, 0}};
    // A table with no rows before its end counts as a success.
    EXPECT_EQ(1, RunProcessActions(onlyEnd));
    strcpy(gUpdate.currentVersion, "1.3.0");
    // A row applies when its version is newer than the installed one, so with 1.3.0 installed both
    // 1.3.0 and 1.2.0 are passed over. The second row's flags, 0x0, would fail as an invalid
    // action if they were looked at; the result 1 shows that the version is checked first.
    const ProcessAction gateEqual[] = {{PA_EXTRACT, "1.3.0", "skipped.bin", NULL, NULL, 113},
                                       {0x0, "1.2.0", "older.bin", NULL, NULL, 0},
                                       {PA_END, NULL, NULL, NULL, NULL, 0}};
    EXPECT_EQ(1, RunProcessActions(gateEqual));
    EXPECT_EQ(std::vector<std::string>{}, TakeLog());
    EXPECT_EQ("<missing>", FileText(GamePath("skipped.bin")));
    EXPECT_EQ(0, BoxWatcherCount());
}

TEST_F(ExecutorTest, EachFlagsValueReachesItsHandler)
{
    // A copy of its own: the stand-in records its calls beside itself, and other tests use the original.
    std::string notepadDir = std::string(kRoot) + "\\notepad";
    ASSERT_TRUE(MakeDirectories(notepadDir.c_str()));
    ASSERT_TRUE(CopyFileA((std::string(STANDIN_NOTEPAD_DIR) + "\\notepad.exe").c_str(),
                          (notepadDir + "\\notepad.exe").c_str(), FALSE));
    SetEnvironmentVariableA("PATH", notepadDir.c_str());
    // Each case runs as a table of one row over a file that holds "old". Together they fix which
    // bit wins: 0x3, 0x6, 0x7 and 0xB share 0x2 and delete, though three of them also have 0x1;
    // 0x5 copies and does not view, though 0x4 alone views; 0x1001 copies, though 0x1000 alone is
    // invalid.
    struct Case {
        uint32_t flags;
        // 113 is stored as it is and 112 is compressed, so the decoding case, 0xD, takes 112.
        uint32_t id;
        const char* expectLog;    // null: nothing logged
        const char* expectFile;   // "stored", "decoded", "gone", "kept", "absent"
        // 1 when the row leaves an entry in gFileProcessList: 0x90 and 0x110 do, while 0x11 writes
        // the same file and queues nothing.
        int queued;
        int viewed;
        // What RunProcessActions returns; 0 goes with the box for an invalid action.
        int result;
    };
    // clang-format off
    const Case cases[] = {
        {0x3, 113, "Deleting probe.bin", "gone", 0, 0, 1},      {0x6, 113, "Deleting probe.bin", "gone", 0, 0, 1},
        {0x7, 113, "Deleting probe.bin", "gone", 0, 0, 1},      {0xB, 113, "Deleting probe.bin", "gone", 0, 0, 1},
        {0x5, 113, "Copying probe.bin", "stored", 0, 0, 1},     {0xD, 112, "Decompressing probe.bin", "decoded", 0, 0, 1},
        {0x1001, 113, "Copying probe.bin", "stored", 0, 0, 1},  {0x11, 113, "Copying probe.bin", "stored", 0, 0, 1},
        {0x90, 113, "Copying probe.bin", "stored", 1, 0, 1},    {0x110, 113, "Copying probe.bin", "stored", 1, 0, 1},
        {0x8, 113, NULL, "kept", 0, 0, 1},                      {0x18, 113, NULL, "kept", 0, 0, 1},
        {0x200, 113, NULL, "kept", 0, 0, 1},                    {0x4, 113, NULL, "kept", 0, 1, 1},
        {0x0, 113, NULL, "kept", 0, 0, 0},                      {0x1000, 113, NULL, "kept", 0, 0, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        ASSERT_TRUE(WriteText(GamePath("probe.bin"), "old"));
        // Removes the record of an earlier case, so that a missing file means this row started no
        // viewer.
        DeleteFileA((notepadDir + "\\notepad-calls.txt").c_str());
        // Boxes add up over the whole loop, so a case is judged by the difference.
        int boxesBefore = BoxWatcherCount();
        const ProcessAction table[] = {{c.flags, "9.9.9", "probe.bin", NULL, NULL, c.id},
                                       {PA_END, NULL, NULL, NULL, NULL, 0}};
        EXPECT_EQ(c.result, RunProcessActions(table));
        std::vector<std::string> log = TakeLog();
        EXPECT_EQ(c.expectLog ? std::vector<std::string>{c.expectLog} : std::vector<std::string>{}, log);
        std::string file = FileText(GamePath("probe.bin"));
        std::string expected = !strcmp(c.expectFile, "stored")    ? PayloadFile("113-FM_049_Border.zgm")
                               : !strcmp(c.expectFile, "decoded") ? PayloadFile("112-ReadMePatch.txt")
                               : !strcmp(c.expectFile, "gone")    ? std::string("<missing>")
                                                                  : std::string("old");
        EXPECT_EQ(expected, file);
        EXPECT_EQ(c.queued, gFileProcessList != NULL);
        // Freed once it has been checked; the next case would otherwise find this row's entry and
        // count it as its own.
        FileProcessListFree();
        EXPECT_EQ(c.viewed ? "notepad.exe \"C:\\tidewar-actions-test\\Game\\probe.bin\"\n" : "<missing>",
                  FileText(notepadDir + "\\notepad-calls.txt"));
        if (c.result == 0) {
            ASSERT_EQ(boxesBefore + 1, BoxWatcherCount());
            EXPECT_EQ("Invalid Process Action!", Boxes().back());
        } else {
            EXPECT_EQ(boxesBefore, BoxWatcherCount());
        }
        // Whatever the row did, no file named with the tilde may be left beside the target.
        EXPECT_EQ("<missing>", FileText(GamePath("probe.bin~")));
    }
}

TEST_F(ExecutorTest, DamagedPayloadFailsTheRowAndKeepsTheTarget)
{
    ASSERT_TRUE(WriteText(GamePath("probe.bin"), "old"));
    // The delete row is there to show that the walk stops at the first failure: if it were
    // reached, "Deleting never.bin" would be in the log.
    const ProcessAction table[] = {{PA_EXTRACT | PA_COMPRESSED, "9.9.9", "probe.bin", NULL, NULL, 900},
                                   {PA_DELETE, "9.9.9", "never.bin", NULL, NULL, 0},
                                   {PA_END, NULL, NULL, NULL, NULL, 0}};
    EXPECT_EQ(0, RunProcessActions(table));
    // The line is logged before the payload is decoded, so it appears although the row fails.
    EXPECT_EQ((std::vector<std::string>{"Decompressing probe.bin"}), TakeLog());
    EXPECT_EQ((std::vector<std::string>{"The update data for probe.bin is damaged!\nprobe.bin was not changed."}),
              Boxes());
    EXPECT_EQ("old", FileText(GamePath("probe.bin")));
    EXPECT_EQ("<missing>", FileText(GamePath("probe.bin~")));
}

TEST_F(ExecutorTest, GameExecutableTakesItsNameOnlyWhenTheWholeWalkSucceeds)
{
    strcpy(gUpdate.gameFileName, "Game.exe");
    ASSERT_TRUE(WriteText(GamePath("Game.exe"), "old"));
    // The executable's row writes and logs at its place; a later row fails: the old release stays.
    const ProcessAction failing[] = {{PA_EXTRACT, "9.9.9", "game.exe", NULL, NULL, 113},
                                     {PA_EXTRACT, "9.9.9", "later.bin", NULL, NULL, 110},
                                     {PA_END, NULL, NULL, NULL, NULL, 0}};
    EXPECT_EQ(0, RunProcessActions(failing));
    // The row that failed has no line, as its payload was missing before anything was logged.
    EXPECT_EQ((std::vector<std::string>{"Copying game.exe"}), TakeLog());
    EXPECT_EQ("old", FileText(GamePath("Game.exe")));
    EXPECT_EQ("<missing>", FileText(GamePath("game.exe~")));

    const ProcessAction passing[] = {{PA_EXTRACT, "9.9.9", "Game.exe", NULL, NULL, 113},
                                     {PA_EXTRACT, "9.9.9", "later.bin", NULL, NULL, 114},
                                     {PA_END, NULL, NULL, NULL, NULL, 0}};
    // The same walk with a payload that exists: now the new executable takes its name, and nothing
    // is left under the name with the tilde.
    EXPECT_EQ(1, RunProcessActions(passing));
    EXPECT_EQ((std::vector<std::string>{"Copying Game.exe", "Copying later.bin"}), TakeLog());
    EXPECT_EQ(PayloadFile("113-FM_049_Border.zgm"), FileText(GamePath("Game.exe")));
    EXPECT_EQ("<missing>", FileText(GamePath("Game.exe~")));

    // The read-me is shown over the new release: the executable is in place when its row comes, and a row
    // after it that fails no longer takes it back.
    ASSERT_TRUE(WriteText(GamePath("Game.exe"), "old"));
    // The last row fails as in the first walk. What differs is the PA_VIEW row before it, by which
    // time the executable must already have its name.
    const ProcessAction viewing[] = {{PA_EXTRACT, "9.9.9", "Game.exe", NULL, NULL, 113},
                                     {PA_VIEW, "9.9.9", "later.bin", NULL, NULL, 0},
                                     {PA_EXTRACT, "9.9.9", "later.bin", NULL, NULL, 110},
                                     {PA_END, NULL, NULL, NULL, NULL, 0}};
    EXPECT_EQ(0, RunProcessActions(viewing));
    EXPECT_EQ(PayloadFile("113-FM_049_Border.zgm"), FileText(GamePath("Game.exe")));
    EXPECT_EQ("<missing>", FileText(GamePath("Game.exe~")));
    // These lines are not compared; the call just empties the log.
    TakeLog();
}

TEST_F(ExecutorTest, MissingPayloadFailsBeforeTheTargetIsTouched)
{
    ASSERT_TRUE(WriteText(GamePath("probe.bin"), "old"));
    const ProcessAction table[] = {{PA_QUEUE, "9.9.9", "probe.bin", NULL, NULL, 110},
                                   {PA_END, NULL, NULL, NULL, NULL, 0}};
    EXPECT_EQ(0, RunProcessActions(table));
    // Unlike a damaged payload, a missing one is found before the row logs its line.
    EXPECT_EQ(std::vector<std::string>{}, TakeLog());
    EXPECT_EQ(std::vector<std::string>{"Can't alloc Resource!\n"}, Boxes());
    EXPECT_EQ("old", FileText(GamePath("probe.bin")));
    // A row that failed must not leave its file queued for a later rebuild.
    EXPECT_EQ(nullptr, gFileProcessList);
}

TEST_F(ExecutorTest, EmptyStoredPayloadGivesAnEmptyFileInTheGameDirectory)
{
    ASSERT_TRUE(WriteText(GamePath("empty.bin"), "old"));
    // The directory part of the target is dropped, so the file lands in the game folder itself and
    // no sub\dir is needed. Payload 901 has no bytes.
    const ProcessAction table[] = {{PA_EXTRACT, "9.9.9", "sub\\dir\\empty.bin", NULL, NULL, 901},
                                   {PA_END, NULL, NULL, NULL, NULL, 0}};
    EXPECT_EQ(1, RunProcessActions(table));
    // FileText gives "<missing>" for a file that is not there, so an empty text proves that the
    // file exists and that "old" is gone.
    EXPECT_EQ("", FileText(GamePath("empty.bin")));
}

TEST_F(ExecutorTest, RegistryRowsWriteBinaryValuesWithTheirTerminator)
{
    static const char kKey[] = "SOFTWARE\\Tidewar Actions Test";
    // A key left by a run that was broken off would defeat the first half, which needs it absent.
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, kKey);
    // In a registry row the last field is the root key, here HKEY_LOCAL_MACHINE, and the three
    // texts are the key, the value's name and its data.
    const ProcessAction table[] = {{PA_REGISTRY, "9.9.9", kKey, "Version", "2.2.3", 0x80000002u},
                                   {PA_END, NULL, NULL, NULL, NULL, 0}};
    // A key that does not exist is not created: the row writes nothing and shows nothing.
    EXPECT_EQ(1, RunProcessActions(table));
    HKEY key;
    EXPECT_NE(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key));

    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL));
    RegCloseKey(key);
    EXPECT_EQ(1, RunProcessActions(table));
    unsigned char data[16];
    DWORD type = 0, size = sizeof data;
    // RRF_RT_ANY accepts every type, so that the next line can check which one was written.
    ASSERT_EQ(ERROR_SUCCESS, RegGetValueA(HKEY_LOCAL_MACHINE, kKey, "Version", RRF_RT_ANY, &type, data, &size));
    EXPECT_EQ((DWORD)REG_BINARY, type);
    // Six bytes take in the terminator: "2.2.3" has five characters, and a value written without
    // the zero byte would compare unequal.
    EXPECT_EQ(std::string("2.2.3", 6), std::string((char*)data, size));
    EXPECT_EQ(std::vector<std::string>{}, TakeLog());
    EXPECT_EQ(0, BoxWatcherCount());
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, kKey);
}

TEST_F(ExecutorTest, RebuildLogsBothLinesWithNothingQueued)
{
    const ProcessAction table[] = {{PA_REBUILD, "9.9.9", "Maps.zgf", NULL, NULL, 0},
                                   {PA_END, NULL, NULL, NULL, NULL, 0}};
    // With nothing queued, and no Maps.zgf in the folder, the row still succeeds and logs both its
    // start and its end.
    EXPECT_EQ(1, RunProcessActions(table));
    EXPECT_EQ((std::vector<std::string>{"Rebuilding: Maps.zgf", "Rebuilding compleate."}), TakeLog());
}

TEST_F(ExecutorTest, NotepadIsLookedForOnPathOnly)
{
    // A notepad.exe in the current directory is not started; with none on PATH the row says so.
    std::string planted = std::string(kRoot) + "\\planted";
    ASSERT_TRUE(MakeDirectories(planted.c_str()));
    ASSERT_TRUE(CopyFileA((std::string(STANDIN_NOTEPAD_DIR) + "\\notepad.exe").c_str(),
                          (planted + "\\notepad.exe").c_str(), FALSE));
    char previous[MAX_PATH];
    // The current directory belongs to the whole process, so it is saved here and put back after
    // the walk.
    GetCurrentDirectoryA(sizeof previous, previous);
    SetCurrentDirectoryA(planted.c_str());
    // This folder is not created, so PATH leads to no notepad.exe at all.
    SetEnvironmentVariableA("PATH", "C:\\tidewar-actions-test\\empty");
    const ProcessAction table[] = {{PA_VIEW, "9.9.9", "ReadMePatch.txt", NULL, NULL, 0},
                                   {PA_END, NULL, NULL, NULL, NULL, 0}};
    // A viewer that cannot be found does not fail the walk: the row shows its box and the result
    // is still 1.
    EXPECT_EQ(1, RunProcessActions(table));
    // Must come before TearDown removes the tree, because Windows does not delete a folder that is
    // a process's current directory.
    SetCurrentDirectoryA(previous);
    EXPECT_EQ(std::vector<std::string>{"Can't find NODEPAD.EXE to view ReadMePatch.txt!"}, Boxes());
    EXPECT_EQ("<missing>", FileText(planted + "\\notepad-calls.txt"));
}
