// POSIX twin of streams.h, for host builds. The streams the archive code opens are kept in a short list,
// so that a fatal exit closes exactly those (and the transient files still open).
#include "streams.h"
#include "open_transient_files.h"

#include <stdio.h>
#include <sys/types.h>

enum { OPEN_STREAMS_ROOM = 16 };

static FILE* sOpenStreams[OPEN_STREAMS_ROOM];

FILE* StreamOpenRead(const char* path)
{
    FILE* stream = fopen(path, "rb");
    if (stream == nullptr)
        return nullptr;
    for (int i = 0; i < OPEN_STREAMS_ROOM; i++) {
        if (sOpenStreams[i] == nullptr) {
            sOpenStreams[i] = stream;
            return stream;
        }
    }
    fclose(stream);
    return nullptr;
}

void StreamClose(FILE* stream)
{
    for (int i = 0; i < OPEN_STREAMS_ROOM; i++) {
        if (sOpenStreams[i] == stream)
            sOpenStreams[i] = nullptr;
    }
    fclose(stream);
}

int StreamSeek(FILE* stream, uint64_t offset)
{
    return fseeko(stream, (off_t)offset, SEEK_SET) == 0;
}

int StreamSize(FILE* stream, uint64_t* size)
{
    if (fseeko(stream, 0, SEEK_END) != 0)
        return 0;
    off_t end = ftello(stream);
    if (end < 0)
        return 0;
    *size = (uint64_t)end;
    return 1;
}

void CloseAllStreams(void)
{
    for (int i = 0; i < OPEN_STREAMS_ROOM; i++) {
        if (sOpenStreams[i] != nullptr)
            fclose(sOpenStreams[i]);
        sOpenStreams[i] = nullptr;
    }
    RemoveOpenTransientFiles();
}
