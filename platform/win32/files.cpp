// Windows implementation of files.h.
#include "files.h"
#include "checked_files.h"
#include "game_folder.h"
#include "path_buffer.h"

#include <windows.h>

int RemoveGameFile(const char* path, int* inTheWay)
{
    HANDLE handle = OpenGameFile(path, DELETE | FILE_READ_ATTRIBUTES, SHARE_ALL, inTheWay);
    if (handle == INVALID_HANDLE_VALUE)
        return 0;
    // Where the attribute cannot be cleared the removal is still tried: Wine removes a read-only file.
    ClearReadOnlyOf(handle, path);
    // Nothing is removed once the folder's name leads elsewhere than the held folder.
    int inPlace = GameFolderInPlace();
    int marked = inPlace && SetDeleteDisposition(handle, TRUE);
    CloseHandle(handle);
    // Under Wine a FIFO opens and reads as a plain file, but refuses the mark: it is in the way, as a link.
    if (inPlace && !marked && inTheWay != NULL)
        *inTheWay = SpecialFileAt(path);
    // Only the name's absence tells that the system carried the removal out (an immutable file stays).
    return marked && GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES;
}

void RemoveFile(const char* path)
{
    RemoveGameFile(path, NULL);
}

int FileIsSpecial(const char* path)
{
    return SpecialFileAt(path);
}

int FileIsReplaceable(const char* path)
{
    if (SpecialFileAt(path))
        return 0;   // Wine refuses to rename over a pipe or a socket, and to remove one
    int inTheWay;
    HANDLE probe = OpenGameFile(path, FILE_READ_ATTRIBUTES, SHARE_ALL, &inTheWay);
    if (probe == INVALID_HANDLE_VALUE) {
        DWORD attributes = GetFileAttributesA(path);
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return 1;   // nothing there, or a dangling link
        return inTheWay && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    }
    FILE_BASIC_INFO basic;
    int readOnly = GetFileInformationByHandleEx(probe, FileBasicInfo, &basic, sizeof basic)
                   && (basic.FileAttributes & FILE_ATTRIBUTE_READONLY);
    CloseHandle(probe);
    // In use by another program, it could not be replaced later. A read-only file is asked only for the
    // access its replacement takes.
    HANDLE file = OpenGameFile(path, readOnly ? DELETE | FILE_READ_ATTRIBUTES : GENERIC_WRITE, SHARE_ALL, &inTheWay);
    if (file == INVALID_HANDLE_VALUE)
        return inTheWay;
    CloseHandle(file);
    return 1;
}

MoveAsideResult MoveGameFileAside(const char* path, const char* keptPath)
{
    if (!GameFolderInPlace())
        return MOVE_ASIDE_FAILED;
    // Shared with readers only: no other program may write or delete the file while it moves.
    HANDLE handle = OpenGameFile(path, DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ, NULL);
    if (handle == INVALID_HANDLE_VALUE)
        return GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES || FileIsReplaceable(path) ? MOVE_ASIDE_NONE
                                                                                              : MOVE_ASIDE_FAILED;
    // The kept name is made new first: anything at it (a dangling link included, which no search shows)
    // fails the creation and is gone around, never replaced. The file then moves over its own placeholder.
    HANDLE placeholder = OpenInGameFolder(keptPath, GENERIC_READ, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
    if (placeholder == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        CloseHandle(handle);
        return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS
                       || GetFileAttributesA(keptPath) != INVALID_FILE_ATTRIBUTES
                   ? MOVE_ASIDE_TAKEN
                   : MOVE_ASIDE_FAILED;
    }
    CloseHandle(placeholder);
    int moved = RenameByHandle(handle, keptPath, TRUE);
    CloseHandle(handle);
    if (!moved)
        RemoveFile(keptPath);
    return moved ? MOVE_ASIDE_DONE : MOVE_ASIDE_FAILED;
}

int PutGameFileBack(const char* keptPath, const char* path)
{
    HANDLE handle = OpenGameFile(keptPath, DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ, NULL);
    if (handle == INVALID_HANDLE_VALUE)
        return 0;
    int renamed = RenameByHandle(handle, path, TRUE);
    CloseHandle(handle);
    return renamed;
}

int NameIsTaken(const char* path)
{
    if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES)
        return 1;
    // The usual answer, nothing there, comes from the held folder's listing, which makes nothing.
    if (HeldFolderListsNothingAt(path))
        return 0;
    // Only a creation tells a dangling link from nothing. Wine removes the file made by the name it was made
    // under, so it is made, and removed, only while the folder is in place, as every removal.
    if (!GameFolderInPlace())
        return 0;
    HANDLE probe = OpenInGameFolder(path, DELETE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
    if (probe == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
    }
    if (GameFolderInPlace())
        SetDeleteDisposition(probe, TRUE);
    CloseHandle(probe);
    return 0;
}

int FlushFolderOf(const char* path)
{
    // A handle of the folder opened for writing flushes its entries (under Wine, an fsync of the directory).
    HANDLE folder = OpenFolderOf(path, GENERIC_WRITE);
    if (folder == INVALID_HANDLE_VALUE)
        return 0;
    int flushed = FlushFileBuffers(folder) != 0;
    CloseHandle(folder);
    return flushed;
}
