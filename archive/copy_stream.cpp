// Entry data is streamed through one buffer, never held whole.
#include "archive.h"

static unsigned char sCopyBuffer[COPY_BUFFER_SIZE];

int CopyStreamBytes(FILE* source, FILE* destination, uint32_t count)
{
    while (count > 0) {
        uint32_t chunk = count < COPY_BUFFER_SIZE ? count : (uint32_t)COPY_BUFFER_SIZE;
        if (fread(sCopyBuffer, chunk, 1, source) != 1)
            return 0;
        if (fwrite(sCopyBuffer, chunk, 1, destination) != 1)
            return 0;
        count -= chunk;
    }
    return 1;
}
