// Files of the held game folder are created and opened relative to its handle (the native call: the kernel32
// one resolves the folder's name again), so that a folder swapped in under the name never receives one.
#include "held_game_folder.h"
#include "path_buffer.h"
#include "path_split.h"

#include <winternl.h>

// Declared by the driver kit's headers only.
extern "C" NTSTATUS NTAPI NtQueryDirectoryFile(HANDLE file, HANDLE event, PVOID apcRoutine, PVOID apcContext,
                                               PIO_STATUS_BLOCK status, PVOID information, ULONG length,
                                               FILE_INFORMATION_CLASS informationClass, BOOLEAN singleEntry,
                                               PUNICODE_STRING fileName, BOOLEAN restartScan);

#ifndef FILE_OPEN_FOR_BACKUP_INTENT
#define FILE_OPEN_FOR_BACKUP_INTENT 0x00004000
#endif
#ifndef FILE_ATTRIBUTE_VALID_FLAGS
#define FILE_ATTRIBUTE_VALID_FLAGS 0x00007fb7
#endif
#ifndef STATUS_NO_SUCH_FILE
#define STATUS_NO_SUCH_FILE ((NTSTATUS)0xC000000FL)
#endif
#ifndef FILE_OPEN_REPARSE_POINT
#define FILE_OPEN_REPARSE_POINT 0x00200000
#endif

// The kernel32 dispositions as the native call spells them; 0 for one it has no word for.
static ULONG NativeDisposition(DWORD disposition)
{
    switch (disposition) {
    case CREATE_NEW:
        return FILE_CREATE;
    case CREATE_ALWAYS:
        return FILE_OVERWRITE_IF;
    case OPEN_EXISTING:
        return FILE_OPEN;
    case OPEN_ALWAYS:
        return FILE_OPEN_IF;
    case TRUNCATE_EXISTING:
        return FILE_OVERWRITE;
    default:
        return 0;
    }
}

HANDLE OpenInGameFolder(const char* path, DWORD access, DWORD share, DWORD disposition, DWORD flags)
{
    size_t folderLength = PathDirectoryLength(path);
    ULONG native = NativeDisposition(disposition);
    if (folderLength == 0 || native == 0 || HeldGameFolderFinalPath(path, folderLength - 1) == NULL)
        return CreateFileA(path, access, share, NULL, disposition, flags, NULL);
    WCHAR wide[PATH_SIZE];
    int length = MultiByteToWideChar(CP_ACP, 0, path + folderLength, -1, wide, PATH_SIZE);
    if (length <= 1) {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    UNICODE_STRING name;
    name.Buffer = wide;
    name.Length = (USHORT)((length - 1) * sizeof(WCHAR));
    name.MaximumLength = (USHORT)(length * sizeof(WCHAR));
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &name, OBJ_CASE_INSENSITIVE, HeldGameFolder(), NULL);
    // What CreateFileA adds to the caller's words: synchronous I/O, attribute reading, a plain file unless
    // backup semantics let a directory open too.
    ULONG options = FILE_SYNCHRONOUS_IO_NONALERT;
    access |= SYNCHRONIZE | FILE_READ_ATTRIBUTES;
    if (flags & FILE_FLAG_BACKUP_SEMANTICS)
        options |= FILE_OPEN_FOR_BACKUP_INTENT;
    else
        options |= FILE_NON_DIRECTORY_FILE;
    if (flags & FILE_FLAG_OPEN_REPARSE_POINT)
        options |= FILE_OPEN_REPARSE_POINT;
    if (flags & FILE_FLAG_DELETE_ON_CLOSE) {
        options |= FILE_DELETE_ON_CLOSE;
        access |= DELETE;
    }
    if (flags & FILE_FLAG_WRITE_THROUGH)
        options |= FILE_WRITE_THROUGH;
    HANDLE handle = INVALID_HANDLE_VALUE;
    IO_STATUS_BLOCK status;
    NTSTATUS result = NtCreateFile(&handle, access, &attributes, &status, NULL, flags & FILE_ATTRIBUTE_VALID_FLAGS,
                                   share, native, options, NULL, 0);
    if (result < 0) {
        // As CreateFileA reports them: a name taken is ERROR_FILE_EXISTS, a directory opened as a file a
        // refusal.
        DWORD error = RtlNtStatusToDosError(result);
        if (result == (NTSTATUS)0xC0000035L)   // STATUS_OBJECT_NAME_COLLISION
            error = ERROR_FILE_EXISTS;
        else if (result == (NTSTATUS)0xC00000BAL)   // STATUS_FILE_IS_A_DIRECTORY
            error = ERROR_ACCESS_DENIED;
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

int HeldFolderListsNothingAt(const char* path)
{
    size_t folderLength = PathDirectoryLength(path);
    if (folderLength == 0 || HeldGameFolderFinalPath(path, folderLength - 1) == NULL)
        return 0;
    WCHAR wide[PATH_SIZE];
    int length = MultiByteToWideChar(CP_ACP, 0, path + folderLength, -1, wide, PATH_SIZE);
    if (length <= 1)
        return 0;
    // A listing's name filter stays with its handle: the folder is opened anew, relative to the held handle.
    UNICODE_STRING self = {0, 0, NULL};
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &self, OBJ_CASE_INSENSITIVE, HeldGameFolder(), NULL);
    HANDLE listing = INVALID_HANDLE_VALUE;
    IO_STATUS_BLOCK status;
    if (NtCreateFile(&listing, FILE_LIST_DIRECTORY | SYNCHRONIZE, &attributes, &status, NULL, 0,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, FILE_OPEN,
                     FILE_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT, NULL, 0)
        < 0)
        return 0;
    UNICODE_STRING name;
    name.Buffer = wide;
    name.Length = (USHORT)((length - 1) * sizeof(WCHAR));
    name.MaximumLength = (USHORT)(length * sizeof(WCHAR));
    // A name with wildcards that matches nothing is not there either.
    union {
        FILE_NAMES_INFORMATION entry;
        unsigned char bytes[sizeof(FILE_NAMES_INFORMATION) + PATH_SIZE * sizeof(WCHAR)];
    } found;
    NTSTATUS result = NtQueryDirectoryFile(listing, NULL, NULL, NULL, &status, &found, sizeof found,
                                           FileNamesInformation, TRUE, &name, TRUE);
    CloseHandle(listing);
    return result == STATUS_NO_SUCH_FILE;
}
