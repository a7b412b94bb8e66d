/*
 * Finds out whether a process was started from the installed game's executable. GameIsRunning
 * identifies that file on disk, walks a snapshot of the processes and hands those with the same
 * file name to RunsFile, which compares volume and file index. A file or process that cannot be
 * opened or queried counts as no match, so 0 means that none was found.
 */
#include "game_process.h"
#include "path_split.h"
#include "update.h"

#include <windows.h>
#include <tlhelp32.h>

struct FileIdentity {
    DWORD volume;
    DWORD indexHigh;
    DWORD indexLow;
};

// The file's volume and index: two spellings of one path (case, short names, another drive letter for the
// same folder) name the same file.
static int IdentifyFile(const char* path, FileIdentity* identity)
{
    // Access 0 asks for the file's attributes only, so the open does not clash with a game that
    // has its executable in use.
    HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    BY_HANDLE_FILE_INFORMATION information;
    int known = GetFileInformationByHandle(file, &information) != 0;
    CloseHandle(file);
    // These fields mean something only when the result is nonzero; both callers test it before
    // they read them.
    identity->volume = information.dwVolumeSerialNumber;
    identity->indexHigh = information.nFileIndexHigh;
    identity->indexLow = information.nFileIndexLow;
    return known;
}

static int RunsFile(DWORD processId, const FileIdentity* game)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (process == NULL)
        return 0;
    char image[MAX_PATH];
    DWORD length = sizeof image;
    FileIdentity identity;
    int same = QueryFullProcessImageNameA(process, 0, image, &length) && IdentifyFile(image, &identity)
               && identity.volume == game->volume && identity.indexHigh == game->indexHigh
               && identity.indexLow == game->indexLow;
    CloseHandle(process);
    return same;
}

int GameIsRunning(void)
{
    char exePath[GAME_PATH_SIZE];
    FileIdentity game;
    if (!MakeGamePath(exePath, gUpdate.gameFileName) || !IdentifyFile(exePath, &game))
        return 0;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    int running = 0;
    PROCESSENTRY32 entry;
    // Process32First fails unless dwSize is set beforehand.
    entry.dwSize = sizeof entry;
    // Only processes of the executable's file name are looked at closer.
    for (BOOL more = Process32First(snapshot, &entry); more && !running; more = Process32Next(snapshot, &entry)) {
        // A game copied to another folder passes this name test, and RunsFile then turns it away
        // by its file index.
        if (_stricmp(PathBaseName(entry.szExeFile), PathBaseName(exePath)) == 0)
            running = RunsFile(entry.th32ProcessID, &game);
    }
    CloseHandle(snapshot);
    return running;
}
