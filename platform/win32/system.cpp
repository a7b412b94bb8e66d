// Windows implementation of the streams, removal and fatal box of platform.h.
#include "platform.h"
#include "update.h"

#include <windows.h>
#include <stdlib.h>

FILE* StreamOpenRead(const char* path)
{
    return fopen(path, "rb");
}

void StreamClose(FILE* stream)
{
    fclose(stream);
}

int StreamSeek(FILE* stream, uint64_t offset)
{
    return _fseeki64(stream, (__int64)offset, SEEK_SET) == 0;
}

int StreamSize(FILE* stream, uint64_t* size)
{
    // Measuring moves the position to the end and does not restore it, so a caller that reads next
    // must seek first.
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
    // Standard input, output and error stay open; a FILE* still held elsewhere is invalid after
    // this.
    _fcloseall();
}

void RemoveFile(const char* path)
{
    DeleteFileA(path);
}

void ShowFatalBoxAndExit(int exitCode, const char* text)
{
    // The box blocks until it is dismissed; exit then never returns to the caller.
    MessageBoxA(nullptr, text, kBoxCaption, MB_OK | MB_ICONERROR);
    exit(exitCode);
}
