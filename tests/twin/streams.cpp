// Stand-in of streams.h for host tests. The streams the archive code opens are kept in a short list,
// so that a fatal exit closes exactly those (and the transient files still open).
#include "streams.h"
#include "twin_inside.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

enum { OPEN_STREAMS_ROOM = 16 };

static FILE* sOpenStreams[OPEN_STREAMS_ROOM];

// Keeps an open stream in the list; null (the stream closed) when the list is full.
static FILE* Track(FILE* stream)
{
    for (int i = 0; i < OPEN_STREAMS_ROOM; i++) {
        if (sOpenStreams[i] == nullptr) {
            sOpenStreams[i] = stream;
            return stream;
        }
    }
    fclose(stream);
    return nullptr;
}

FILE* StreamOpenGameFile(const char* path)
{
    TwinCallFails(TWIN_CALL_OTHER);
    // The last component is not followed; the descriptor itself must show a regular file with one link.
    // Without waiting: a FIFO at the name opens at once, as under Wine, and is then refused.
    int descriptor = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    struct stat info;
    FILE* stream = nullptr;
    if (fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1
        && fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) == 0)
        stream = fdopen(descriptor, "rb");
    if (stream == nullptr) {
        close(descriptor);
        return nullptr;
    }
    return Track(stream);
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
    if (TwinCallFails(TWIN_CALL_SIZE))
        return 0;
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
