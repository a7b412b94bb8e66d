#include "game_lookup.h"
#include "file_search.h"
#include "path_exists.h"
#include "registry.h"
#include "update.h"

#include <string.h>

const char kLobbyKey[] = "SOFTWARE\\Microsoft\\DirectPlay\\Applications\\Tidewar";

struct KnownRelease {
    DWORD exeSize;
    char version[VERSION_SIZE];
};

// Every release is identified by nothing but the exact size of its executable.
// clang-format off
static const KnownRelease kKnownReleases[] = {
    {458752, "1.0.0"}, {467968, "1.1.0"}, {468992, "1.2.0"}, {450560, "1.3.0"},
    {446464, "1.3.1"}, {466944, "1.3.2"}, {467691, "1.3.3"}, {469504, "2.0.5"},
    {454656, "2.1.0"}, {462848, "2.1.1"}, {467255, "2.2.2"}, {471040, "2.2.3"},
};
// clang-format on

static const DWORD kSizeUnknown = 0xFFFFFFFF;
static DWORD gExeSizeCache = kSizeUnknown;

int LocateGame(void)
{
    if (ReadRegistryValue(HKEY_LOCAL_MACHINE, kLobbyKey, "CurrentDirectory", gUpdate.destinationDir,
                          sizeof gUpdate.destinationDir, REG_SZ)
        != REGISTRY_FOUND)
        return 0;
    if (ReadRegistryValue(HKEY_LOCAL_MACHINE, kLobbyKey, "File", gUpdate.gameFileName, sizeof gUpdate.gameFileName,
                          REG_SZ)
        != REGISTRY_FOUND)
        return 0;

    size_t length = strlen(gUpdate.destinationDir);
    if (length == 0 || gUpdate.destinationDir[length - 1] != '\\') {
        if (length + 1 >= sizeof gUpdate.destinationDir)   // no room for the backslash: refuse, never cut
            return 0;
        gUpdate.destinationDir[length] = '\\';
        gUpdate.destinationDir[length + 1] = '\0';
    }

    char exePath[PATH_SIZE];
    if (!MakeGamePath(exePath, gUpdate.gameFileName))
        return 0;
    return PathExists(exePath);
}

DWORD GetGameExeSize(void)
{
    if (gExeSizeCache != kSizeUnknown)
        return gExeSizeCache;

    char exePath[PATH_SIZE];
    if (!MakeGamePath(exePath, gUpdate.gameFileName))
        return gExeSizeCache;
    void* search;
    FileSearchRecord found;
    if (FileSearchFirst(exePath, &search, &found))
        gExeSizeCache = found.size;
    FileSearchClose(search);
    return gExeSizeCache;
}

int DetectInstalledVersion(void)
{
    DWORD size = GetGameExeSize();
    for (size_t i = 0; i < sizeof kKnownReleases / sizeof kKnownReleases[0]; i++) {
        if (kKnownReleases[i].exeSize == size) {
            memcpy(gUpdate.currentVersion, kKnownReleases[i].version, VERSION_SIZE);
            return 1;
        }
    }
    gUpdate.currentVersion[0] = '\0';
    return 0;
}
