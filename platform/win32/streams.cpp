// Windows implementation of streams.h.
#include "streams.h"
#include "checked_files.h"

#include <stdio.h>

FILE* StreamOpenGameFile(const char* path)
{
    HANDLE handle = OpenGameFile(path, GENERIC_READ, FILE_SHARE_READ, NULL);
    return handle != INVALID_HANDLE_VALUE ? ReadingStreamOf(handle) : NULL;
}

void StreamClose(FILE* stream)
{
    fclose(stream);
}

int StreamSeek(FILE* stream, uint64_t offset)
{
    // A 64-bit seek, because fseek takes a long, which has 32 bits on Windows and stops at 2 GB.
    return _fseeki64(stream, (__int64)offset, SEEK_SET) == 0;
}

int StreamSize(FILE* stream, uint64_t* size)
{
    // The size is the position at the end, and the stream stays there: seek again before reading.
    // A failure leaves *size unwritten.
    if (_fseeki64(stream, 0, SEEK_END) != 0)
        return 0;
    __int64 end = _ftelli64(stream);
    if (end < 0)
        return 0;
    *size = (uint64_t)end;
    return 1;
}

void CloseAllStreams(void)
{
    _fcloseall();
}
