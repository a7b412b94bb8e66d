/*
 * Finds the installed game through its lobby registration and tells its release from the
 * executable's size. LocateGame has to succeed first, since it fills the directory and file name
 * in gUpdate from which GetGameExeSize builds its path. DetectInstalledVersion then looks that
 * size up in the release table and stores the version in gUpdate, while KnownReleaseGates searches
 * the same table by version text.
 */
#include "game_lookup.h"
#include "known_releases.h"
#include "file_search.h"
#include "path_exists.h"
#include "registry.h"
#include "update.h"

#include <string.h>

const char kLobbyKey[] = "SOFTWARE\\Microsoft\\DirectPlay\\Applications\\Tidewar";

struct KnownRelease {
    DWORD exeSize;
    char version[VERSION_SIZE];
    int gates;   // ReleaseGates
};

// Every release is identified by nothing but the exact size of its executable (payloads/releases.txt).
#define KNOWN_RELEASE(exeSize, version, gates) {exeSize, version, gates},
static const KnownRelease kKnownReleases[] = {KNOWN_RELEASE_ROWS(KNOWN_RELEASE)};
#undef KNOWN_RELEASE

static const DWORD kSizeUnknown = 0xFFFFFFFF;
// A failed search leaves kSizeUnknown here, so the next call tries again; a measured size stays
// for the rest of the run, even if the executable is replaced meanwhile.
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
    // MakeGamePath puts no separator between directory and name, so one must end the directory:
    // "C:\Games" (length 8) gets its backslash at index 8 and its terminator at 9.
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

int KnownReleaseGates(const char* version)
{
    for (size_t i = 0; i < sizeof kKnownReleases / sizeof kKnownReleases[0]; i++) {
        if (strcmp(kKnownReleases[i].version, version) == 0)
            return kKnownReleases[i].gates;
    }
    return GATES_PASS;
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
    // An unknown size leaves an empty version, not one from an earlier call.
    gUpdate.currentVersion[0] = '\0';
    return 0;
}
