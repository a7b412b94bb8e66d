// Entry data is streamed through one buffer, never held whole.
#include "archive.h"
#include "window_queue.h"

static unsigned char sCopyBuffer[COPY_BUFFER_SIZE];

// A count of 0 returns COPY_DONE with neither stream touched; after a failure the earlier chunks
// stay written.
CopyResult CopyStreamBytes(FILE* source, TransientFile* destination, uint32_t count)
{
    while (count > 0) {
        uint32_t chunk = count < COPY_BUFFER_SIZE ? count : (uint32_t)COPY_BUFFER_SIZE;
        // Asks for one whole item, so a source that ends early counts as a failed read.
        if (fread(sCopyBuffer, chunk, 1, source) != 1)
            return COPY_READ_FAILED;
        if (!TransientFileWrite(destination, sCopyBuffer, chunk))
            return COPY_WRITE_FAILED;
        count -= chunk;
        KeepWindowAnswering();
    }
    return COPY_DONE;
}
