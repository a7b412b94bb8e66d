// Windows implementation of checked_files.h.
#include "checked_files.h"
#include "game_folder.h"
#include "path_buffer.h"
#include "path_split.h"

#include <winternl.h>

#include <fcntl.h>
#include <io.h>
#include <stdlib.h>
#include <string.h>

// On Windows a link or junction opened so is the link itself, never what it leads to; Wine follows Unix
// links whatever the flags, and the final path tells where to. Directories open too, to be told apart.
static const DWORD kCheckedOpenFlags = FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS;

// Whether the handle's final path is path's name in path's folder, the folder resolved as well (the held
// game folder as it was when it was held): a game folder reached through a junction or a link is still the
// game folder. Where the system cannot tell final paths, the handle's other checks stand alone.
static int FinalPathIsName(HANDLE handle, const char* path)
{
    char final[FINAL_PATH_SIZE];
    if (!FinalPathOf(handle, final))
        return 1;
    // The held game folder's final path was taken once: a file of it costs no look at the folder.
    char folderFinal[FINAL_PATH_SIZE];
    const char* held = HeldGameFolderFinalPath(path, PathDirectoryLength(path) > 0 ? PathDirectoryLength(path) - 1 : 0);
    if (held != NULL) {
        strcpy(folderFinal, held);
    } else {
        HANDLE folder = OpenFolderOf(path, FILE_READ_ATTRIBUTES);
        if (folder == INVALID_HANDLE_VALUE)
            return 0;
        int known = FinalPathOf(folder, folderFinal);
        CloseHandle(folder);
        if (!known)
            return 1;
    }
    size_t folderLength = strlen(folderFinal);
    return _strnicmp(final, folderFinal, folderLength) == 0 && final[folderLength] == '\\'
           && _stricmp(final + folderLength + 1, PathBaseName(path)) == 0;
}

int HandleIsGameFile(HANDLE handle, const char* path)
{
    // Not GetFileInformationByHandle: its volume serial costs Wine a round trip to its mount manager, a
    // millisecond or more for each of the several checks of every file.
    FILE_ATTRIBUTE_TAG_INFO tag;
    FILE_STANDARD_INFO standard;
    if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag)
        || !GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard))
        return 0;
    if (standard.Directory || (tag.FileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        return 0;
    return standard.NumberOfLinks == 1 && FinalPathIsName(handle, path);
}

HANDLE OpenGameFile(const char* path, DWORD access, DWORD share, int* inTheWay)
{
    if (inTheWay != NULL)
        *inTheWay = 0;
    HANDLE handle = OpenInGameFolder(path, access, share, OPEN_EXISTING, kCheckedOpenFlags);
    if (handle == INVALID_HANDLE_VALUE) {
        // Under Wine a dangling link cannot be opened at all, yet it holds its name, and a socket gives an
        // error of its own; only a file in use, or one this user may not open, is a game file held back.
        DWORD error = GetLastError();
        if (inTheWay != NULL)
            *inTheWay = error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED
                        && error != ERROR_PATH_NOT_FOUND;
        return handle;
    }
    if (!HandleIsGameFile(handle, path)) {
        CloseHandle(handle);
        if (inTheWay != NULL)
            *inTheWay = 1;
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

int SpecialFileAt(const char* path)
{
    HANDLE handle = OpenInGameFolder(path, FILE_READ_ATTRIBUTES, SHARE_ALL, OPEN_EXISTING, kCheckedOpenFlags);
    if (handle == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND && error != ERROR_SHARING_VIOLATION
               && error != ERROR_ACCESS_DENIED;
    }
    // A FIFO opens under Wine and its standard information reads as a plain file's; the information a file
    // system keeps of its files and folders (times, sizes, attributes) it refuses. (GetFileType and the
    // device's information would tell it as a pipe, but read the file; the whole information costs a volume
    // serial, a round trip to Wine's mount manager.)
    FILE_NETWORK_OPEN_INFORMATION information;
    IO_STATUS_BLOCK status;
    int special = NtQueryInformationFile(handle, &status, &information, sizeof information, FileNetworkOpenInformation)
                  < 0;
    CloseHandle(handle);
    return special;
}

int FileIndexOf(HANDLE handle, ULONGLONG* index)
{
    FILE_INTERNAL_INFORMATION internal;
    IO_STATUS_BLOCK status;
    if (NtQueryInformationFile(handle, &status, &internal, sizeof internal, FileInternalInformation) < 0)
        return 0;
    *index = (ULONGLONG)internal.IndexNumber.QuadPart;
    return 1;
}

int SameFileInFolder(HANDLE a, HANDLE b)
{
    ULONGLONG x, y;
    return FileIndexOf(a, &x) && FileIndexOf(b, &y) && x == y;
}

int ClearReadOnlyOf(HANDLE checked, const char* path)
{
    FILE_BASIC_INFO basic;
    if (!GetFileInformationByHandleEx(checked, FileBasicInfo, &basic, sizeof basic))
        return 0;
    if (!(basic.FileAttributes & FILE_ATTRIBUTE_READONLY))
        return 1;
    basic.FileAttributes &= ~(DWORD)FILE_ATTRIBUTE_READONLY;
    if (basic.FileAttributes == 0)
        basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    // Times of zero leave the file's times as they are.
    basic.CreationTime.QuadPart = 0;
    basic.LastAccessTime.QuadPart = 0;
    basic.LastWriteTime.QuadPart = 0;
    basic.ChangeTime.QuadPart = 0;
    // Wine changes attributes through any handle (and opens one with write-attribute access for writing,
    // which a read-only file refuses an ordinary user); Windows asks for that access.
    if (SetFileInformationByHandle(checked, FileBasicInfo, &basic, sizeof basic))
        return 1;
    HANDLE writer = OpenInGameFolder(path, FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, SHARE_ALL, OPEN_EXISTING,
                                     kCheckedOpenFlags);
    if (writer == INVALID_HANDLE_VALUE)
        return 0;
    int cleared = SameFileInFolder(writer, checked) && HandleIsGameFile(writer, path)
                  && SetFileInformationByHandle(writer, FileBasicInfo, &basic, sizeof basic);
    CloseHandle(writer);
    return cleared;
}

HANDLE OpenFolderOf(const char* path, DWORD access)
{
    char folder[PATH_SIZE];
    if (!CopyPathFolder(folder, path))
        return INVALID_HANDLE_VALUE;
    return CreateFileA(folder, access, SHARE_ALL, NULL, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
}

FILE* ReadingStreamOf(HANDLE handle)
{
    int descriptor = _open_osfhandle((intptr_t)handle, _O_BINARY | _O_RDONLY);
    if (descriptor == -1) {
        CloseHandle(handle);
        return NULL;
    }
    FILE* stream = _fdopen(descriptor, "rb");
    if (stream == NULL)
        _close(descriptor);
    return stream;
}

int SetDeleteDisposition(HANDLE handle, BOOL remove)
{
    FILE_DISPOSITION_INFO disposition;
    disposition.DeleteFile = remove;
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// A name in the held game folder is given relative to the folder's handle (the native call: the kernel32
// one makes a relative name absolute first), so that on Windows it lands in the held folder whatever its
// name leads to; any other is given whole (no "\\?\" prefix is needed for it).
int RenameByHandle(HANDLE handle, const char* path, BOOL replace)
{
    size_t folderLength = PathDirectoryLength(path);
    HANDLE root = NULL;
    const char* name = path;
    if (folderLength > 0 && HeldGameFolderFinalPath(path, folderLength - 1) != NULL) {
        root = HeldGameFolder();
        name = path + folderLength;
    }
    WCHAR wide[PATH_SIZE];
    int length = MultiByteToWideChar(CP_ACP, 0, name, -1, wide, PATH_SIZE);
    if (length <= 0)
        return 0;
    size_t bytes = sizeof(FILE_RENAME_INFORMATION) + (size_t)length * sizeof(WCHAR);
    FILE_RENAME_INFORMATION* rename = (FILE_RENAME_INFORMATION*)calloc(1, bytes);
    if (rename == NULL)
        return 0;
    rename->ReplaceIfExists = replace;
    rename->RootDirectory = root;
    rename->FileNameLength = (DWORD)(length - 1) * sizeof(WCHAR);
    memcpy(rename->FileName, wide, (size_t)length * sizeof(WCHAR));
    int renamed;
    if (root != NULL) {
        // Asked last, right before the call: under Wine a rename goes by the paths the file and the folder
        // were opened under, so once the folder's name leads elsewhere it would move a file of the other
        // folder. (On Windows the held folder cannot be moved at all.)
        if (!GameFolderInPlace()) {
            free(rename);
            SetLastError(ERROR_PATH_NOT_FOUND);
            return 0;
        }
        IO_STATUS_BLOCK status;
        NTSTATUS result = NtSetInformationFile(handle, &status, rename, (ULONG)bytes, FileRenameInformation);
        renamed = result >= 0;
        if (!renamed)   // as the kernel32 call reports it: a name taken tells ERROR_ALREADY_EXISTS
            SetLastError(RtlNtStatusToDosError(result));
    } else {
        renamed = SetFileInformationByHandle(handle, FileRenameInfo, rename, (DWORD)bytes) != 0;
    }
    free(rename);
    return renamed;
}
