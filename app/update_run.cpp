#include "update_run.h"
#include "build_stamp.h"
#include "game_lookup.h"
#include "log_window.h"
#include "path_split.h"
#include "executor.h"
#include "free_space.h"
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

// Already installed: whole-string equality with the two releases this update brings.
static int IsAlreadyInstalled(const char* version)
{
    return strcmp(version, "1.3.0") == 0 || strcmp(version, "2.1.0") == 0;
}

// Older: only the major and minor digits are compared.
static int IsNewerThanUpdate(const char* version)
{
    return (version[0] == '1' && version[2] > '3') || (version[0] == '2' && version[2] > '1');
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

int RunUpdate(HINSTANCE instance, int showCommand)
{
    gUpdate.instance = instance;
    if (AnotherCopyIsRunning()) {
        ShowSystemBox(NULL, BOX_ERROR, "The Tidewar update is already running.");
        return 0;
    }
    CreateLogWindow();

    LogPrintf("Tidewar Update Utility - Fernhill Vivozivevuv\n");
    LogPrintf("Update utility: %s %s\n", TIDEWAR_BUILD_DATE, TIDEWAR_BUILD_TIME);
    LogPrintf("Searching for Tidewar\n");

    ShowWindow(gUpdate.mainWindow, showCommand);
    UpdateWindow(gUpdate.mainWindow);
    SetFocus(gUpdate.mainWindow);

    if (!LocateGame()) {
        ShowBox(MB_ICONERROR, "Can't find the game Tidewar on this system, You must have the game installed for "
                              "this update to work correctly.");
        return 0;
    }
    LogPrintf("Destination is %s\n", gUpdate.destinationDir);

    if (!DetectInstalledVersion()) {
        ShowBox(MB_ICONERROR, "Can't find the version number for Tidewar!");
        return 0;
    }
    LogPrintf("Current Version: %s\n", gUpdate.currentVersion);

    if (IsAlreadyInstalled(gUpdate.currentVersion)) {
        ShowBox(MB_OK, "This update is already installed.");
        return 0;
    }
    if (IsNewerThanUpdate(gUpdate.currentVersion)) {
        ShowBox(MB_ICONERROR, "This update is older than the current version of Tidewar.");
        return 0;
    }
    if (!CheckFreeSpace())
        return 0;

    int international = gUpdate.currentVersion[0] == '2';
    LogPrintf("Updating %s version\n", international ? "International" : "US");

    if (!RunProcessActions(international ? kInternationalActionTable : kUsActionTable)) {
        ShowBox(MB_ICONERROR, "There was a error copying the files. This update did not compleate.");
        return 0;
    }

    ShowBox(MB_OK, "Tidewar is now updated!\nTo Exit click on the X in the upper right corner.");
    MSG message;
    while (GetMessageA(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
