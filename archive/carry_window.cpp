// The window through which the rebuild reads the old archive's entries: one large read for many
// neighbouring entries in place of a seek and a read for each.
#include "archive.h"

static unsigned char sWindowBytes[CARRY_WINDOW_SIZE];

void CarryWindowReset(CarryWindow* window, FILE* stream)
{
    window->stream = stream;
    window->start = 0;
    window->length = 0;
    window->failed = 0;
}

const unsigned char* CarryWindowFetch(CarryWindow* window, uint64_t offset, uint32_t size, int backwards)
{
    if (size > CARRY_WINDOW_SIZE)
        return nullptr;
    if (offset >= window->start && size <= window->length && offset - window->start <= window->length - size)
        return sWindowBytes + (offset - window->start);
    uint64_t start = offset;
    if (backwards)
        start = offset + size > CARRY_WINDOW_SIZE ? offset + size - CARRY_WINDOW_SIZE : 0;
    window->length = 0;
    if (!StreamSeek(window->stream, start)) {
        window->failed = 1;
        return nullptr;
    }
    // The file may end before the window does; the entry itself must be there whole.
    size_t got = fread(sWindowBytes, 1, CARRY_WINDOW_SIZE, window->stream);
    window->start = start;
    window->length = (uint32_t)got;
    if (got < offset - start + size) {
        window->failed = 1;
        return nullptr;
    }
    return sWindowBytes + (offset - start);
}
