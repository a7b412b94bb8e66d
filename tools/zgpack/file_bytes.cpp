/*
 * Moves whole files between disk and memory for the packer. Reading fills a growing block until
 * the end of the stream, so it needs no size in advance and works on pipes too; writing hands the
 * bytes to a ToolOutput, which is either committed or abandoned.
 */
#include "file_bytes.h"
#include "output_file.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int IsStandardStream(const char* path)
{
    return strcmp(path, "-") == 0;
}

int ReadFileBytes(const char* path, unsigned char** bytes, uint32_t* size)
{
    *bytes = NULL;
    *size = 0;
    FILE* f = IsStandardStream(path) ? stdin : fopen(path, "rb");
    if (f == NULL)
        return 0;
    size_t capacity = 1 << 16;
    size_t used = 0;
    unsigned char* data = (unsigned char*)malloc(capacity);
    int ok = data != NULL;
    while (ok) {
        if (used == capacity) {
            // Sizes stay below 4 GiB: the payload header holds a 32-bit decoded size.
            if (capacity >= 0x80000000u) {
                errno = EFBIG;
                ok = 0;
                break;
            }
            // The result goes to its own pointer because a failed realloc leaves the old block
            // allocated, and data must still reach the free below.
            unsigned char* grown = (unsigned char*)realloc(data, capacity * 2);
            if (grown == NULL) {
                errno = ENOMEM;
                ok = 0;
                break;
            }
            data = grown;
            capacity *= 2;
        }
        size_t got = fread(data + used, 1, capacity - used, f);
        used += got;
        // A short read just goes round again; only a read of nothing ends the loop, and ferror
        // tells an error from the end.
        if (got == 0) {
            ok = !ferror(f) && used <= 0xFFFFFFFFu;
            break;
        }
    }
    // Saved because fclose and free may change errno before the caller reads it.
    int error = errno;
    if (f != stdin)
        fclose(f);
    if (!ok) {
        free(data);
        errno = error;
        return 0;
    }
    *bytes = data;
    *size = (uint32_t)used;
    return 1;
}

int WriteFileBytes(const char* path, const unsigned char* bytes, uint32_t size)
{
    ToolOutput out;
    if (!OpenToolOutput(path, &out))
        return 0;
    if (fwrite(bytes, 1, size, out.stream) != size) {
        AbandonToolOutput(&out);
        return 0;
    }
    return CommitToolOutput(&out);
}
