// Unattended runs of the real executable: every outcome in /quiet, /passive and interactive form, with its
// exit code, the boxes and Notepad that do or do not appear, the window, the log file of /log, whose
// lines must be the lines and box texts the interactive run shows, and the detection value a management
// tool tests. Then the other installers' switches, a quiet run killed in its middle, and two quiet copies
// at once.
#include "e2e_support.h"
#include "release_table.h"
#include "fixtures.h"
#include "payload_paths.h"
#include "run_outcome.h"
#include "test_files.h"
#include "zgf_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <regex>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

static const std::string kRoot = "C:\\tidewar-e2e-unattended";
static const std::string kGame = kRoot + "\\Game\\";
static const std::string kLog = kRoot + "\\run.log";
static const char kDone[] = "Tidewar is now updated!\nTo Exit click on the X in the upper right corner.";
static const char kFailed[] = "There was a error copying the files. This update did not compleate.";
static const char kRunning[] = "Tidewar is running!\nClose the game, then start this update again.";
static const char kMutexName[] = "Global\\TidewarUpdate.Running";

// clang-format off
static const ArchiveContent kOldMaps = {{"FullOcean.zgm", "old ocean"}, {"Island.zgm", "island data"}};
// clang-format on

enum Form { INTERACTIVE, QUIET, PASSIVE };
static const char* const kFormNames[] = {"interactive", "quiet", "passive"};
static const char* const kFormSwitches[] = {"", " /quiet", " /passive"};

// A copy of the stand-in Notepad of this test's own: the other tests read the calls of the shared one.
static std::string NotepadDir()
{
    return kRoot + "\\notepad";
}

static std::string NotepadCalls()
{
    return FileText(NotepadDir() + "\\notepad-calls.txt");
}

// The log file's lines after the UTF-8 mark, each ended by CR LF; a line cut short by a kill comes last
// as it is.
static std::vector<std::string> LogFileLines(const std::string& path)
{
    std::string text = FileText(path);
    std::vector<std::string> lines;
    if (text == "<missing>")
        return lines;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at));
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// The free-space figure changes as the runs write files: one mask for every form.
static std::vector<std::string> Masked(std::vector<std::string> lines)
{
    for (std::string& line : lines)
        if (line.compare(0, 12, "Free Space: ") == 0)
            line = "Free Space: (masked)";
    return lines;
}

// The log lines and box texts of a run the driver watched, in the order they appeared, as the log file
// writes them: a box's text line by line, its trailing newline dropped.
static std::vector<std::string> SeenLines(const DriverRun* run)
{
    std::vector<std::string> lines;
    int box = 0;
    for (int line = 0; line <= run->logCount; line++) {
        for (; box < run->boxCount && run->boxes[box].logCount <= line; box++) {
            std::string text = run->boxes[box].text;
            if (!text.empty() && text.back() == '\n')
                text.pop_back();
            size_t at = 0;
            do {
                size_t end = text.find('\n', at);
                lines.push_back("Box [" + std::string(run->boxes[box].caption) + "] " + text.substr(at, end - at));
                at = end == std::string::npos ? end : end + 1;
            } while (at != std::string::npos);
        }
        if (line < run->logCount)
            lines.push_back(run->log[line]);
    }
    return lines;
}

// The path in the code page the utility reads it in, as the UTF-8 the log file holds.
static std::string Utf8OfAnsi(const std::string& ansi)
{
    wchar_t wide[1024];
    int length = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, wide, 1024);
    char utf8[3072];
    WideCharToMultiByte(CP_UTF8, 0, wide, length, utf8, sizeof utf8, NULL, NULL);
    return utf8;
}

static DriverRun* Drive(const std::string& commandLine, const char* killText = nullptr)
{
    DriverRun* run = new DriverRun();
    DriverOptions options = {};
    std::string notepad = NotepadDir();
    options.commandLine = commandLine.c_str();
    options.currentDir = kRoot.c_str();
    options.pathPrepend = notepad.c_str();
    options.timeoutMs = 120000;
    if (killText) {
        options.killFile = kLog.c_str();
        options.killText = killText;
    }
    EXPECT_EQ(1, DriveProgramWith(&options, run)) << commandLine;
    EXPECT_FALSE(run->timedOut);
    return run;
}

static std::string CommandLine(const std::string& utility, const std::string& switches)
{
    return "\"" + utility + "\"" + switches;
}

// What a case holds while the utility runs.
enum Hold { HOLD_NONE, HOLD_MUTEX, HOLD_EXECUTABLE, HOLD_GAME_RUNNING };

struct OutcomeCase {
    const char* name;
    DWORD exeSize;   // 0: no game registered
    bool archives;   // Maps.zgf in place
    Hold hold;
    bool damagedUtility;    // a copy of the utility with a payload byte flipped
    std::string switches;   // before the form's and the log's switches
    std::string logPath;    // empty: kLog
    int exitCode;
    std::vector<std::string> boxes;   // the interactive run's box texts
    const char* words;                // the log's last line names the outcome so
};

class Unattended : public ::testing::Test {
protected:
    HANDLE mutex = NULL, held = INVALID_HANDLE_VALUE;
    PROCESS_INFORMATION game = {};

    void SetUp() override { Clean(); }
    void TearDown() override
    {
        Release();
        Clean();
    }
    void Clean()
    {
        RemoveTree(kRoot);
        ASSERT_TRUE(MakeDirectories(kGame));
        ASSERT_TRUE(MakeDirectories(NotepadDir()));
        ASSERT_TRUE(CopyFileA((WindowsPathOf(TIDEWAR_STANDIN_NOTEPAD_UNIX) + "\\notepad.exe").c_str(),
                              (NotepadDir() + "\\notepad.exe").c_str(), FALSE));
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kTestLobbyKey);
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kTestPublisherKey);
    }
    void Install(DWORD exeSize, bool archives, const std::string& game = kGame)
    {
        ASSERT_TRUE(MakeDirectories(game));
        ASSERT_TRUE(SetLobbyRegistration(game.c_str(), "Tidewar.exe"));
        ASSERT_TRUE(WriteFileOfSize(game + "Tidewar.exe", exeSize));
        ASSERT_TRUE(WriteText(game + "ReadMePatch.txt", "old read-me"));
        if (archives) {
            ASSERT_TRUE(WriteBytes(game + "Maps.zgf", DeliveredArchive(kOldMaps, 1000000000)));
        }
        HKEY key;
        ASSERT_EQ(ERROR_SUCCESS,
                  RegCreateKeyExA(HKEY_LOCAL_MACHINE, kTestPublisherKey, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL));
        RegCloseKey(key);
    }
    // The stand-in game, padded to the installed release's size, running from the game folder.
    void StartGame(DWORD exeSize)
    {
        std::string program = FileText(WindowsPathOf(TIDEWAR_GAME_STANDIN_UNIX));
        ASSERT_LT(program.size(), exeSize);
        program.resize(exeSize, '\0');
        ASSERT_TRUE(WriteText(kGame + "Tidewar.exe", program));
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        std::string commandLine = "\"" + kGame + "Tidewar.exe\"";
        ASSERT_TRUE(CreateProcessA(NULL, &commandLine[0], NULL, NULL, FALSE, 0, NULL, kGame.c_str(), &startup, &game));
        for (int waited = 0; waited < 200 && !PathExists(kGame + "game-ready"); waited++)
            Sleep(50);
        ASSERT_TRUE(PathExists(kGame + "game-ready"));
    }
    void HoldDuringRun(Hold what, DWORD exeSize)
    {
        if (what == HOLD_MUTEX) {
            mutex = CreateMutexA(NULL, TRUE, kMutexName);
            ASSERT_NE(nullptr, mutex);
        } else if (what == HOLD_EXECUTABLE) {
            held = CreateFileA((kGame + "Tidewar.exe").c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
            ASSERT_NE(INVALID_HANDLE_VALUE, held);
        } else if (what == HOLD_GAME_RUNNING) {
            StartGame(exeSize);
        }
    }
    void Release()
    {
        if (mutex != NULL)
            CloseHandle(mutex);
        mutex = NULL;
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        held = INVALID_HANDLE_VALUE;
        if (game.hProcess != NULL) {
            TerminateProcess(game.hProcess, 0);
            WaitForSingleObject(game.hProcess, 5000);
            CloseHandle(game.hProcess);
            CloseHandle(game.hThread);
        }
        game = {};
    }
    std::string DamagedUtility()
    {
        std::string utility = FileText(UtilityPath());
        std::string payload = FileText(std::string(TIDEWAR_PAYLOAD_DIR) + "/117-FullOcean.zgm");
        size_t at = utility.find(payload);
        EXPECT_NE(std::string::npos, at);
        utility[at + payload.size() / 2] ^= 0x01;
        std::string damaged = kRoot + "\\damaged-update.exe";
        EXPECT_TRUE(WriteText(damaged, utility));
        return damaged;
    }
};

static std::string UsageText()
{
    char text[2048];
    FormatUsageText(text, sizeof text);
    return text;
}

static std::vector<OutcomeCase> OutcomeCases()
{
    std::string usage = UsageText();
    std::string missingFolderLog = kRoot + "\\no-such-folder\\run.log";
    // clang-format off
    return {
        {"updated", ReleaseSize("1.2.0"), true, HOLD_NONE, false, "", "", 0, {kDone}, "updated"},
        {"newest US release", ReleaseSize("1.3.3"), true, HOLD_NONE, false, "", "", 0, {kDone}, "already up to date"},
        {"already installed", ReleaseSize("1.3.0"), true, HOLD_NONE, false, "", "", 0, {"This update is already installed."},
         "already up to date"},
        {"already installed International", ReleaseSize("2.1.0"), true, HOLD_NONE, false, "", "", 0,
         {"This update is already installed."}, "already up to date"},
        {"newest International release", ReleaseSize("2.2.3"), true, HOLD_NONE, false, "", "", 0,
         {"This update is older than the current version of Tidewar."}, "already up to date"},
        {"newer release", ReleaseSize("2.2.2"), true, HOLD_NONE, false, "", "", 7,
         {"This update is older than the current version of Tidewar."},
         "this update does not apply to the installed release"},
        {"release not identified", 467690, true, HOLD_NONE, false, "", "", 3,
         {"Can't find the version number for Tidewar!"}, "release not identified"},
        {"game not found", 0, true, HOLD_NONE, false, "", "", 2,
         {"Can't find the game Tidewar on this system, You must have the game installed for this update to work "
          "correctly."}, "game not found"},
        {"another copy running", ReleaseSize("1.2.0"), true, HOLD_MUTEX, false, "", "", 9,
         {"The Tidewar update is already running."}, "another copy is already running"},
        {"executable in use", ReleaseSize("1.3.1"), true, HOLD_EXECUTABLE, false, "", "", 11,
         {"Can't create output file!\nThis program can't continue!"}, "a file could not be written"},
        {"game running", ReleaseSize("1.3.1"), true, HOLD_GAME_RUNNING, false, "", "", 11, {kRunning}, "the game is running"},
        {"damaged update data", ReleaseSize("1.2.0"), true, HOLD_NONE, true, "", "", 17,
         {"The update data for FullOcean.zgm is damaged!\nFullOcean.zgm was not changed.", kFailed},
         "damaged update data"},
        {"archive missing", ReleaseSize("1.2.0"), false, HOLD_NONE, false, "", "", 14,
         {"Can't open " + kGame + "Maps.zgf!\n"}, "the game's archives could not be rebuilt"},
        {"unknown switch", ReleaseSize("1.2.0"), true, HOLD_NONE, false, " /REBOOT", "", 1,
         {"Unknown switch: /REBOOT\n\n" + usage}, "usage error"},
        {"log file cannot be opened", ReleaseSize("1.2.0"), true, HOLD_NONE, false, "", missingFolderLog, 1,
         {"Can't open the log file " + missingFolderLog + "!\n\n" + usage}, nullptr},
        {"help", ReleaseSize("1.2.0"), true, HOLD_NONE, false, " /?", "", 0, {usage}, "switches listed"},
    };
    // clang-format on
}

// The detection rule of docs/deploying.md: the REG_SZ value UpdateLevel under the publisher's key, at
// least "1.3.3" compared as a version. "<missing>" when the value is not there or not a string.
static std::string DetectionValue()
{
    char data[64];
    DWORD size = sizeof data;
    if (RegGetValueA(HKEY_LOCAL_MACHINE, kTestPublisherKey, "UpdateLevel", RRF_RT_REG_SZ, NULL, data, &size)
        != ERROR_SUCCESS)
        return "<missing>";
    return data;
}

static bool DetectionRuleHolds()
{
    int major = 0, minor = 0, patch = 0;
    if (sscanf(DetectionValue().c_str(), "%d.%d.%d", &major, &minor, &patch) != 3)
        return false;
    return major > 1 || (major == 1 && (minor > 3 || (minor == 3 && patch >= 3)));
}

// The names of the values under the publisher's key, in the order the registry lists them, sorted.
static std::vector<std::string> PublisherValueNames()
{
    std::vector<std::string> names;
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kTestPublisherKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return names;
    char name[256];
    for (DWORD i = 0;; i++) {
        DWORD length = sizeof name;
        if (RegEnumValueA(key, i, name, &length, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            break;
        names.push_back(name);
    }
    RegCloseKey(key);
    std::sort(names.begin(), names.end());
    return names;
}

static std::vector<std::string> BoxTexts(const DriverRun* run)
{
    std::vector<std::string> texts;
    for (int i = 0; i < run->boxCount; i++)
        texts.push_back(run->boxes[i].text);
    return texts;
}

TEST_F(Unattended, EveryOutcomeInEveryForm)
{
    for (const OutcomeCase& c : OutcomeCases()) {
        std::vector<std::string> interactiveLines;
        for (Form form : {INTERACTIVE, QUIET, PASSIVE}) {
            SCOPED_TRACE(std::string(c.name) + ", " + kFormNames[form]);
            Release();
            Clean();
            if (c.exeSize)
                Install(c.exeSize, c.archives);
            if (c.hold == HOLD_GAME_RUNNING)
                HoldDuringRun(c.hold, c.exeSize);   // the game's program is the executable that must stay
            std::string exeBefore = FileText(kGame + "Tidewar.exe");
            if (c.hold != HOLD_GAME_RUNNING)
                HoldDuringRun(c.hold, c.exeSize);
            std::string utility = c.damagedUtility ? DamagedUtility() : UtilityPath();
            std::string logPath = c.logPath.empty() ? kLog : c.logPath;
            std::string commandLine =
                CommandLine(utility, c.switches + kFormSwitches[form] + " /log \"" + logPath + "\"");
            DriverRun* run = Drive(commandLine);
            Release();

            EXPECT_EQ((DWORD)c.exitCode, run->exitCode);
            bool updates = c.exitCode == 0 && strcmp(c.words, "updated") == 0;
            if (form == INTERACTIVE) {
                EXPECT_EQ(c.boxes, BoxTexts(run));
                EXPECT_EQ(strcmp(c.boxes.back().c_str(), kDone) == 0, run->windowClosed == 1);
                EXPECT_EQ(updates, NotepadCalls() != "<missing>");
            } else {
                EXPECT_EQ(0, run->boxCount) << run->boxes[0].text;
                EXPECT_EQ(0, run->windowClosed) << "the window waited to be closed";
                EXPECT_EQ("<missing>", NotepadCalls());
            }
            if (form == QUIET) {
                EXPECT_EQ(0, run->windowShown);
            }
            if (form == PASSIVE && updates) {
                EXPECT_EQ(1, run->windowShown);
            }
            if (c.exitCode != 0) {
                EXPECT_TRUE(exeBefore == FileText(kGame + "Tidewar.exe")) << "the old release changed";
            }
            // Nothing left for this update to do: updated, or a release its gates call done or installed.
            bool done = c.exitCode == 0 && c.words != nullptr
                        && (strcmp(c.words, "updated") == 0 || strcmp(c.words, "already up to date") == 0);
            EXPECT_EQ(done, DetectionRuleHolds()) << DetectionValue();
            if (done) {
                EXPECT_EQ("1.3.3", DetectionValue());
                std::vector<std::string> written = {"UpdateLevel"};   // a gate run writes nothing else
                // The release this update makes, found without its version values (cleared here, as a dead
                // server can lose them): they are written again.
                bool madeRelease = c.exeSize == 467691 || c.exeSize == 471040;
                if (updates || madeRelease)
                    written = {"UpdateLevel", "Version", "ZoneVersion"};
                EXPECT_EQ(written, PublisherValueNames());
            } else {
                EXPECT_EQ(std::vector<std::string>{}, PublisherValueNames()) << "a failed run wrote values";
            }

            std::vector<std::string> lines = LogFileLines(logPath);
            if (c.words == nullptr) {
                EXPECT_EQ(0u, lines.size());
                delete run;
                continue;
            }
            ASSERT_GE(lines.size(), 2u);
            EXPECT_TRUE(std::regex_match(
                lines[0], std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} "
                                     "Tidewar Update 1\\.3\\.3 / 2\\.2\\.3 \\([0-9a-f]+(-dirty)?\\): .*")))
                << lines[0];
            EXPECT_EQ(commandLine, lines[0].substr(lines[0].find("): ") + 3));
            EXPECT_EQ("Exit code: " + std::to_string(c.exitCode) + " (" + c.words + ")", lines.back());
            std::vector<std::string> record = Masked(std::vector<std::string>(lines.begin() + 1, lines.end() - 1));
            if (form == INTERACTIVE) {
                EXPECT_EQ(Masked(SeenLines(run)), record);
                interactiveLines = record;
            } else {
                EXPECT_EQ(interactiveLines, record) << "not the interactive run's lines";
            }
            delete run;
        }
    }
}

// The log file's lines are UTF-8 whatever the player's code page: a game folder with a letter outside ASCII.
TEST_F(Unattended, LogFileIsUtf8)
{
    std::string game = kRoot + "\\Spel \xe5\xe4\xf6\\";
    Install(ReleaseSize("1.3.1"), false, game);
    DriverRun* run = Drive(CommandLine(UtilityPath(), " /quiet /log:" + kLog));
    EXPECT_EQ(0u, run->exitCode);
    std::vector<std::string> lines = LogFileLines(kLog);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ("Destination is " + Utf8OfAnsi(game), lines[4]);
    EXPECT_EQ("Exit code: 0 (updated)", lines.back());
    delete run;
}

// A file dropped on the icon is no switch: the run is a player's, with exit code 0 whatever the outcome.
TEST_F(Unattended, ArgumentsThatAreNoSwitchChangeNothing)
{
    Install(467690, true);   // not identified: a box, and exit code 3 were a switch given
    DriverRun* run = Drive(CommandLine(UtilityPath(), " \"" + kGame + "ReadMePatch.txt\" Maps.zgf"));
    EXPECT_EQ(0u, run->exitCode);
    EXPECT_EQ(std::vector<std::string>{"Can't find the version number for Tidewar!"}, BoxTexts(run));
    EXPECT_EQ(1, run->windowShown);
    delete run;
}

// Command lines copied from other installers' deployments: /norestart changes nothing, /qn is /quiet, /qb
// and /SILENT are /passive; each ends with its outcome's exit code and no box.
TEST_F(Unattended, OtherInstallersSwitches)
{
    struct Case {
        const char* switches;
        DWORD exeSize;
        DWORD exitCode;
        int windowShown;
    };
    const Case cases[] = {
        {" /quiet /norestart", ReleaseSize("1.2.0"), 0, 0},
        {" /qn", ReleaseSize("1.2.0"), 0, 0},
        {" /qb", ReleaseSize("1.2.0"), 0, 1},
        {" /SILENT", ReleaseSize("1.2.0"), 0, 1},
        {" /qn /NORESTART", 467690, EXIT_CODE_RELEASE_UNKNOWN, 0},
        {" /SILENT /norestart", 467690, EXIT_CODE_RELEASE_UNKNOWN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switches);
        Clean();
        Install(c.exeSize, true);
        DriverRun* run = Drive(CommandLine(UtilityPath(), std::string(c.switches) + " /log " + kLog));
        EXPECT_EQ(c.exitCode, run->exitCode);
        EXPECT_EQ(0, run->boxCount) << run->boxes[0].text;
        EXPECT_EQ(0, run->windowClosed) << "the window waited to be closed";
        if (c.exitCode == 0) {
            EXPECT_EQ(c.windowShown, run->windowShown);
            EXPECT_TRUE(DetectionRuleHolds());
        }
        EXPECT_EQ("<missing>", NotepadCalls());
        std::vector<std::string> lines = LogFileLines(kLog);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(c.exitCode == 0 ? "Exit code: 0 (updated)" : "Exit code: 3 (release not identified)", lines.back());
        delete run;
    }
}

// Killed in its middle, a quiet run leaves its log lines so far and the old release; a quiet rerun updates.
TEST_F(Unattended, KilledQuietRunLeavesItsLinesAndTheRerunUpdates)
{
    Install(ReleaseSize("1.2.0"),
            false);   // 1.2.0, with a Maps.zgf large enough that its rebuild is killed in its course
    ArchiveContent maps = kOldMaps;
    maps["Island.zgm"] = std::string(64 << 20, 'i');
    ASSERT_TRUE(WriteBytes(kGame + "Maps.zgf", DeliveredArchive(maps, 1000000000)));
    std::string exe = FileText(kGame + "Tidewar.exe");
    std::string commandLine = CommandLine(UtilityPath(), " /quiet /log " + kLog);
    DriverRun* run = Drive(commandLine, "Rebuilding: Maps.zgf");
    ASSERT_EQ(1, run->killed);
    EXPECT_EQ(99u, run->exitCode);
    delete run;

    std::vector<std::string> killed = LogFileLines(kLog);
    ASSERT_GE(killed.size(), 8u);
    EXPECT_EQ("Updating US version", killed[7]);
    EXPECT_EQ("Rebuilding: Maps.zgf", killed.back());
    EXPECT_TRUE(exe == FileText(kGame + "Tidewar.exe"));

    run = Drive(commandLine);
    EXPECT_EQ(0u, run->exitCode);
    delete run;
    std::vector<std::string> both = LogFileLines(kLog);
    ASSERT_GT(both.size(), killed.size());
    // The first record is kept whole; the second follows it, from its own first line to "updated".
    EXPECT_EQ(killed, std::vector<std::string>(both.begin(), both.begin() + killed.size()));
    EXPECT_TRUE(std::regex_match(both[killed.size()], std::regex("[0-9]{4}-.* Tidewar Update .*")));
    EXPECT_EQ("Exit code: 0 (updated)", both.back());
    EXPECT_TRUE(FileText(kGame + "Tidewar.exe") == FileText(std::string(TIDEWAR_PAYLOAD_DIR) + "/102-Tidewar.exe"));
}

// Two quiet copies started together, logging to one file: one updates, the other says it is not alone.
TEST_F(Unattended, TwoQuietCopiesOneUpdates)
{
    Install(ReleaseSize("1.2.0"), true);
    std::string commandLine = CommandLine(UtilityPath(), " /quiet /log " + kLog);
    PROCESS_INFORMATION copies[2];
    for (PROCESS_INFORMATION& copy : copies) {
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        std::string line = commandLine;
        ASSERT_TRUE(CreateProcessA(NULL, &line[0], NULL, NULL, FALSE, 0, NULL, kRoot.c_str(), &startup, &copy));
    }
    std::vector<DWORD> codes;
    for (PROCESS_INFORMATION& copy : copies) {
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(copy.hProcess, 120000));
        DWORD code = 0;
        GetExitCodeProcess(copy.hProcess, &code);
        codes.push_back(code);
        CloseHandle(copy.hProcess);
        CloseHandle(copy.hThread);
    }
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ((std::vector<DWORD>{0, EXIT_CODE_ALREADY_RUNNING}), codes);
    std::vector<std::string> lines = LogFileLines(kLog);
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "Exit code: 0 (updated)"));
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "Exit code: 9 (another copy is already running)"));
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "Box [Tidewar Update] The Tidewar update is already running."));
    EXPECT_TRUE(FileText(kGame + "Tidewar.exe") == FileText(std::string(TIDEWAR_PAYLOAD_DIR) + "/102-Tidewar.exe"));
}

// Runs under cmake/with-drive on a drive with less than 37 MB free.
TEST_F(Unattended, NoFreeSpaceInEveryForm)
{
    const char* drive = getenv("TIDEWAR_TEST_DRIVE");
    if (!drive)
        GTEST_SKIP() << "needs a RAM disk drive (run through cmake/with-drive)";
    std::string game = std::string(drive) + ":\\Game\\";
    for (Form form : {INTERACTIVE, QUIET, PASSIVE}) {
        SCOPED_TRACE(kFormNames[form]);
        Install(ReleaseSize("1.2.0"), true, game);
        DeleteFileA(kLog.c_str());
        DriverRun* run = Drive(CommandLine(UtilityPath(), std::string(kFormSwitches[form]) + " /log " + kLog));
        EXPECT_EQ((DWORD)EXIT_CODE_NO_FREE_SPACE, run->exitCode);
        EXPECT_EQ(form == INTERACTIVE ? 1 : 0, run->boxCount);
        std::vector<std::string> lines = LogFileLines(kLog);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ("Box [Tidewar Update] You need at least 37mb of free harddrive space for this update to install!",
                  lines[lines.size() - 2]);
        EXPECT_EQ("Exit code: 8 (not enough free disk space)", lines.back());
        EXPECT_EQ("<missing>", DetectionValue());
        delete run;
    }
    RemoveTree(game);
}
