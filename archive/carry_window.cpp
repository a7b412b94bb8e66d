// The window through which the rebuild reads the old archive's entries: one large read for many
// neighbouring entries in place of a seek and a read for each.
#include "archive.h"

#include <stdlib.h>

void CarryWindowOpen(CarryWindow* window, FILE* stream)
{
    window->stream = stream;
    window->start = 0;
    window->length = 0;
    window->failed = 0;
    // Held only while a rebuild carries entries over; without it every entry is streamed through.
    window->bytes = (unsigned char*)calloc(CARRY_WINDOW_SIZE, 1);
}

void CarryWindowClose(CarryWindow* window)
{
    free(window->bytes);
    window->bytes = nullptr;
}

const unsigned char* CarryWindowFetch(CarryWindow* window, uint64_t offset, uint32_t size, int backwards)
{
    if (window->bytes == nullptr || size > CARRY_WINDOW_SIZE)
        return nullptr;
    if (offset >= window->start && size <= window->length && offset - window->start <= window->length - size)
        return window->bytes + (offset - window->start);
    uint64_t start = offset;
    if (backwards)
        start = offset + size > CARRY_WINDOW_SIZE ? offset + size - CARRY_WINDOW_SIZE : 0;
    window->length = 0;
    if (!StreamSeek(window->stream, start)) {
        window->failed = 1;
        return nullptr;
    }
    // The file may end before the window does; the entry itself must be there whole.
    size_t got = fread(window->bytes, 1, CARRY_WINDOW_SIZE, window->stream);
    window->start = start;
    window->length = (uint32_t)got;
    if (got < offset - start + size) {
        window->failed = 1;
        return nullptr;
    }
    return window->bytes + (offset - start);
}
