// Windows implementation of held_file.h. The handle shares reading only, so no other program can write,
// rename or delete the file; its identity, size and change time, taken when it was held, tell whether what
// its name leads to is still it, and whether something outside Windows' sharing wrote to it.
#include "held_file.h"
#include "checked_files.h"
#include "game_folder.h"
#include "held_file_make.h"

#include <stdlib.h>
#include <string.h>

struct HeldFile {
    HANDLE handle;
    LARGE_INTEGER change;   // the file's change time when it was held: any write or rename moves it on
    LARGE_INTEGER size;
    char path[PATH_SIZE];
};

static int ChangeAndSize(HANDLE handle, LARGE_INTEGER* change, LARGE_INTEGER* size)
{
    FILE_BASIC_INFO basic;
    if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) || !GetFileSizeEx(handle, size))
        return 0;
    *change = basic.ChangeTime;
    return 1;
}

HeldFile* HoldFile(HANDLE handle, const char* path)
{
    HeldFile* held = (HeldFile*)calloc(1, sizeof *held);
    if (held == NULL || !CopyPath(held->path, path) || !ChangeAndSize(handle, &held->change, &held->size)) {
        free(held);
        return NULL;
    }
    held->handle = handle;
    return held;
}

const char* HeldFilePath(const HeldFile* held)
{
    return held->path;
}

int HeldFileUnchanged(const HeldFile* held)
{
    LARGE_INTEGER change, size;
    return ChangeAndSize(held->handle, &change, &size) && change.QuadPart == held->change.QuadPart
           && size.QuadPart == held->size.QuadPart;
}

int HeldFileIsAtItsName(const HeldFile* held)
{
    HANDLE named = OpenGameFile(held->path, FILE_READ_ATTRIBUTES, SHARE_ALL, NULL);
    if (named == INVALID_HANDLE_VALUE)
        return 0;
    int same = SameFile(named, held->handle);
    CloseHandle(named);
    return same && HeldFileUnchanged(held);
}

FILE* HeldFileRead(const HeldFile* held)
{
    HANDLE process = GetCurrentProcess();
    HANDLE copy;
    if (!DuplicateHandle(process, held->handle, process, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return NULL;
    // The copy shares the file's position with the held handle: the reading starts from the first byte.
    LARGE_INTEGER start;
    start.QuadPart = 0;
    if (!SetFilePointerEx(copy, start, NULL, FILE_BEGIN)) {
        CloseHandle(copy);
        return NULL;
    }
    return ReadingStreamOf(copy);
}

void HeldFileDelete(HeldFile* held)
{
    if (HeldFileIsAtItsName(held) && GameFolderInPlace())
        SetDeleteDisposition(held->handle, TRUE);
    HeldFileRelease(held);
}

void HeldFileRelease(HeldFile* held)
{
    CloseHandle(held->handle);
    free(held);
}
