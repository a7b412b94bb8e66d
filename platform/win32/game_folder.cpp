// Windows implementation of game_folder.h.
#include "game_folder.h"
#include "checked_files.h"
#include "final_path.h"
#include "held_game_folder.h"
#include "path_buffer.h"

#include <string.h>

static struct {
    HANDLE handle;
    ULONGLONG index;                   // the folder's file index on its volume
    char path[PATH_SIZE];              // as the lookup gave it, without a trailing backslash
    char finalPath[FINAL_PATH_SIZE];   // where the name led when it was held
} sHeld = {INVALID_HANDLE_VALUE, 0, "", ""};

// Reading and listing only, shared with every other program's reading and writing but not its deleting: a
// folder open so cannot be renamed or moved on Windows.
static HANDLE OpenFolder(const char* path, DWORD share)
{
    return CreateFileA(path, FILE_READ_ATTRIBUTES | FILE_LIST_DIRECTORY | FILE_TRAVERSE | SYNCHRONIZE, share, NULL,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
}

int GameFolderHold(const char* folderPath)
{
    if (sHeld.handle != INVALID_HANDLE_VALUE || !CopyPath(sHeld.path, folderPath))
        return 0;
    size_t length = strlen(sHeld.path);
    if (length > 3 && sHeld.path[length - 1] == '\\')   // "C:\" keeps its backslash
        sHeld.path[length - 1] = '\0';
    HANDLE handle = OpenFolder(sHeld.path, FILE_SHARE_READ | FILE_SHARE_WRITE);
    if (handle == INVALID_HANDLE_VALUE)
        return 0;
    FILE_BASIC_INFO basic;
    if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)
        || !(basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !FileIndexOf(handle, &sHeld.index)
        || !FinalPathOf(handle, sHeld.finalPath)) {
        CloseHandle(handle);
        return 0;
    }
    sHeld.handle = handle;   // kept until the process ends
    return 1;
}

int GameFolderInPlace(void)
{
    if (sHeld.handle == INVALID_HANDLE_VALUE)
        return 1;
    HANDLE named = OpenFolder(sHeld.path, SHARE_ALL);
    if (named == INVALID_HANDLE_VALUE)
        return 0;
    // The final path names the volume too: another volume there would need a mount at the folder's path,
    // which only an administrator can make. (The volume serial would cost Wine a millisecond each time.)
    ULONGLONG index;
    char finalPath[FINAL_PATH_SIZE];
    int same = FileIndexOf(named, &index) && index == sHeld.index && FinalPathOf(named, finalPath)
               && _stricmp(finalPath, sHeld.finalPath) == 0;
    CloseHandle(named);
    return same;
}

const char* HeldGameFolderFinalPath(const char* folder, size_t folderLength)
{
    if (sHeld.handle == INVALID_HANDLE_VALUE || folderLength != strlen(sHeld.path)
        || _strnicmp(folder, sHeld.path, folderLength) != 0)
        return NULL;
    return sHeld.finalPath;
}

HANDLE HeldGameFolder(void)
{
    return sHeld.handle;
}
