#include "update_run.h"
#include "build_stamp.h"
#include "game_lookup.h"
#include "known_releases.h"
#include "log_window.h"
#include "path_split.h"
#include "executor.h"
#include "kept_files.h"
#include "free_space.h"
#include "game_folder.h"
#include "processes.h"
#include "publisher_values.h"
#include "version_values.h"
#include "run_mode.h"
#include "update.h"

#include <inttypes.h>
#include <string.h>

void FreeSpaceRootPath(const char* directory, char rootPath[4])
{
    size_t drive = PathDriveLength(directory);
    memcpy(rootPath, directory, drive);
    rootPath[drive] = '\\';
    rootPath[drive + 1] = '\0';
}

// Machine-wide, for a game installed once for every user of the machine.
static const char kRunningMutexName[] = "Global\\TidewarUpdate.Running";

// One copy at a time: a second copy (a double click, a second download) would work over the first one's
// files. The mutex stays with this process until it ends, however it ends.
static int AnotherCopyIsRunning(void)
{
    HANDLE mutex = CreateMutexA(NULL, FALSE, kRunningMutexName);
    if (mutex == NULL)
        return GetLastError() == ERROR_ACCESS_DENIED;   // it exists, made by a copy we may not open
    return GetLastError() == ERROR_ALREADY_EXISTS;
}

// Already installed, as the release table says of it.
static int IsAlreadyInstalled(const char* version)
{
    return KnownReleaseGates(version) == GATES_INSTALLED;
}

// The releases this update makes: a run that finds one has nothing to do, whatever box it shows.
static int IsUpdatedRelease(const char* version)
{
    return strcmp(version, US_RELEASE_MADE) == 0 || strcmp(version, INTERNATIONAL_RELEASE_MADE) == 0;
}

// The running game holds its executable and its archives open: no row could replace them.
static int GameIsRunning(void)
{
    char exePath[PATH_SIZE];
    return MakeGamePath(exePath, gUpdate.gameFileName) && ProgramIsRunning(exePath);
}

// Newer than this update, as the release table says of it.
static int IsNewerThanUpdate(const char* version)
{
    return KnownReleaseGates(version) == GATES_OLDER;
}

// 1 when the destination drive has room for the update; shows the box and returns 0 otherwise.
static int CheckFreeSpace(void)
{
    char rootPath[4];
    FreeSpaceRootPath(gUpdate.destinationDir, rootPath);

    uint64_t freeBytes = 0;
    uint32_t error = 0;
    if (!GetFreeDiskBytes(rootPath, &freeBytes, &error)) {
        ShowBox(MB_ICONERROR, "Can't get the free disk space for this system! (Error:%x)", (unsigned)error);
        return 0;
    }
    if (freeBytes < kRequiredFreeBytes) {
        ShowBox(MB_ICONERROR, "You need at least 37mb of free harddrive space for this update to install!");
        return 0;
    }
    // Unsigned and 64-bit: a 32-bit signed figure would be wrong above 2 TiB.
    LogPrintf("Free Space: %" PRIu64 "k\n", freeBytes >> 10);
    return 1;
}

// The edition is the major digit's: '2' is the International release.
static ProcessActionTable EditionTable(void)
{
    return gUpdate.currentVersion[0] == '2' ? kInternationalActionTable : kUsActionTable;
}

// The release this update makes is in place, so every registry row ran before its executable took its name;
// their values can still be lost with a server that died then. Written again, before the box, when so.
static void ConvergeVersionValues(ProcessActionTable table)
{
    if (RestoreVersionValues(table))
        LogPrintf("The version values were missing or different: written again\n");
}

int RunUpdate(HINSTANCE instance, int showCommand)
{
    gUpdate.instance = instance;
    if (AnotherCopyIsRunning()) {
        ShowSystemBox(NULL, BOX_ERROR, "The Tidewar update is already running.");
        return FinishRun(OUTCOME_ALREADY_RUNNING);
    }
    CreateLogWindow();

    LogPrintf("Tidewar Update Utility - Fernhill Vivozivevuv\n");
    LogPrintf("Update utility: %s %s\n", TIDEWAR_BUILD_DATE, TIDEWAR_BUILD_TIME);
    LogPrintf("Searching for Tidewar\n");

    if (RunShowsWindow()) {
        HWND mainWindow = (HWND)gUpdate.mainWindow;
        ShowWindow(mainWindow, showCommand);
        UpdateWindow(mainWindow);
        SetFocus(mainWindow);
    }

    // The folder is held from here to the process's end: every commit checks that its name still leads to it.
    if (!LocateGame() || !GameFolderHold(gUpdate.destinationDir)) {
        ShowBox(MB_ICONERROR, "Can't find the game Tidewar on this system, You must have the game installed for "
                              "this update to work correctly.");
        return FinishRun(OUTCOME_GAME_NOT_FOUND);
    }
    LogPrintf("Destination is %s\n", gUpdate.destinationDir);
    // A run ended inside its commit left old files kept aside: finished before the release is looked at.
    FinishKeptFiles(kUsActionTable);
    FinishKeptFiles(kInternationalActionTable);

    if (!DetectInstalledVersion()) {
        ShowBox(MB_ICONERROR, "Can't find the version number for Tidewar!");
        return FinishRun(OUTCOME_RELEASE_UNKNOWN);
    }
    LogPrintf("Current Version: %s\n", gUpdate.currentVersion);

    // A release the gates call done or installed leaves this update nothing to do: the detection value
    // says so, and nothing else is written.
    if (IsAlreadyInstalled(gUpdate.currentVersion)) {
        MarkUpdateDone(EditionTable());
        ShowBox(MB_OK, "This update is already installed.");
        return FinishRun(OUTCOME_UP_TO_DATE);
    }
    if (IsNewerThanUpdate(gUpdate.currentVersion)) {
        if (IsUpdatedRelease(gUpdate.currentVersion))
            ConvergeVersionValues(EditionTable());
        ShowBox(MB_ICONERROR, "This update is older than the current version of Tidewar.");
        return FinishRun(IsUpdatedRelease(gUpdate.currentVersion) ? OUTCOME_UP_TO_DATE : OUTCOME_NOT_APPLICABLE);
    }
    if (!CheckFreeSpace())
        return FinishRun(OUTCOME_NO_FREE_SPACE);

    int international = gUpdate.currentVersion[0] == '2';
    LogPrintf("Updating %s version\n", international ? "International" : "US");

    ProcessActionTable table = EditionTable();
    int applies = ActionsApply(table);
    // The running game holds its executable and archives: found before any row changes anything.
    if (applies && GameIsRunning()) {
        ShowBox(MB_ICONERROR, "Tidewar is running!\nClose the game, then start this update again.");
        return FinishRun(OUTCOME_GAME_RUNNING);
    }
    if (!RunProcessActions(table)) {
        ShowBox(MB_ICONERROR, "There was a error copying the files. This update did not compleate.");
        return FinishRun(NotedRunFailure(OUTCOME_WRITE_FAILED));
    }
    if (!applies)   // the release this update makes: no registry row ran
        ConvergeVersionValues(table);

    ShowBox(MB_OK, "Tidewar is now updated!\nTo Exit click on the X in the upper right corner.");
    if (RunWaitsForUser()) {
        MSG message;
        while (GetMessageA(&message, NULL, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    return FinishRun(IsUpdatedRelease(gUpdate.currentVersion) ? OUTCOME_UP_TO_DATE : OUTCOME_UPDATED);
}

int RunUpdateFromCommandLine(HINSTANCE instance, int showCommand, const char* version)
{
    int exitCode = 0;
    if (!StartRun(version, &exitCode))
        return exitCode;
    return RunUpdate(instance, showCommand);
}
