// Windows implementation of file_search.h: FindFirstFileA and FindNextFileA reduced to the
// fields a ZGF entry keeps.
#include "file_search.h"

#include <windows.h>
#include <string.h>

// 100-nanosecond ticks between 1601-01-01 and 1970-01-01.
static const ULONGLONG kUnixEpochTicks = 116444736000000000ULL;

static void FillRecord(const WIN32_FIND_DATAA* found, FileSearchRecord* record)
{
    ULONGLONG ticks = ((ULONGLONG)found->ftLastWriteTime.dwHighDateTime << 32) | found->ftLastWriteTime.dwLowDateTime;
    record->attributes = found->dwFileAttributes;
    // Signed arithmetic lets a time before 1970 come out negative. Ten million ticks make a
    // second, so 116444736010000000 ticks give 1.
    record->time = (int32_t)(((LONGLONG)ticks - (LONGLONG)kUnixEpochTicks) / 10000000);
    record->size = found->nFileSizeLow;
    // Copies as many bytes as the record's name holds, so that array must not be larger than
    // cFileName; the next line terminates a name that was cut.
    memcpy(record->name, found->cFileName, sizeof record->name);
    record->name[sizeof record->name - 1] = '\0';
}

int FileSearchFirst(const char* pattern, void** search, FileSearchRecord* record)
{
    WIN32_FIND_DATAA found;
    HANDLE handle = FindFirstFileA(pattern, &found);
    *search = handle;
    // The handle is already stored here, so after a failed search FileSearchClose sees
    // INVALID_HANDLE_VALUE and does nothing.
    if (handle == INVALID_HANDLE_VALUE)
        return 0;
    FillRecord(&found, record);
    return 1;
}

int FileSearchNext(void* search, FileSearchRecord* record)
{
    WIN32_FIND_DATAA found;
    if (!FindNextFileA(search, &found))
        return 0;
    FillRecord(&found, record);
    return 1;
}

void FileSearchClose(void* search)
{
    if (search != INVALID_HANDLE_VALUE)
        FindClose(search);
}
