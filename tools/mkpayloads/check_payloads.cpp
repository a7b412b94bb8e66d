// Size and kind checks of the 25 payload files in a folder.
#include "check_payloads.h"

#include <stdio.h>
#include <string.h>

#include "archive_entries.h"
#include "bytes.h"
#include "catalogue.h"

static Bytes gFile;

static uint32_t ReadU32(const unsigned char* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

// Loads path into gFile; 1 on success. One byte more than the largest payload is room enough to see
// that a file is too long.
static int LoadFile(const char* path)
{
    FILE* file = fopen(path, "rb");
    if (!file)
        return 0;
    gFile.size = (uint32_t)fread(gFile.data, 1, BYTES_CAPACITY, file);
    gFile.limit = gFile.size;
    fclose(file);
    return 1;
}

// 69 lines, each ended by CR LF, plain printable ASCII in between.
static const char* CheckReadMe(void)
{
    unsigned lines = 0;
    for (uint32_t i = 0; i < gFile.size; i++) {
        unsigned char c = gFile.data[i];
        if (c == '\r') {
            if (i + 1 >= gFile.size || gFile.data[i + 1] != '\n')
                return "CR without LF";
            lines++;
            i++;
        } else if (c < 0x20 || c > 0x7E) {
            return "not plain ASCII";
        }
    }
    if (gFile.size < 2 || gFile.data[gFile.size - 1] != '\n')
        return "last line not ended";
    return lines == 69 ? 0 : "not 69 lines";
}

static const char* CheckArchive(const StandinPayload* info)
{
    if (gFile.size < 24 || memcmp(gFile.data, "ZGFs", 4) != 0 || ReadU32(gFile.data + 4) != 0x00010001)
        return "no ZGF header";
    if (ReadU32(gFile.data + 8) != gFile.size)
        return "totalSize differs from the file";
    unsigned entryCount = ArchiveEntryCount(info);
    if (ReadU32(gFile.data + 12) != entryCount)
        return "wrong entry count";
    uint32_t directorySize = ReadU32(gFile.data + 16);
    if (directorySize < 24 + 16 * entryCount || directorySize > gFile.size)
        return "directory size out of range";
    return 0;
}

// Why the loaded file is not a good stand-in for info, or null.
static const char* CheckOne(const StandinPayload* info)
{
    if (gFile.size != info->plainSize)
        return "wrong size";
    switch (info->kind) {
    case KIND_PROGRAM:
        return memcmp(gFile.data, "MZ", 2) == 0 ? 0 : "no MZ";
    case KIND_BANNER:
        return memcmp(gFile.data, "lz77", 4) == 0 ? 0 : "no lz77";
    case KIND_GRID_MAP:
        return memcmp(gFile.data, "TWMG", 4) == 0 ? 0 : "no TWMG";
    case KIND_NODE_MAP:
        return memcmp(gFile.data, "TWNM", 4) == 0 ? 0 : "no TWNM";
    case KIND_ARCHIVE:
        return CheckArchive(info);
    case KIND_README:
        return CheckReadMe();
    }
    return "unknown kind";
}

int CheckPayloads(const char* dir)
{
    int ok = 1;
    for (unsigned i = 0; i < kPayloadCount; i++) {
        const StandinPayload* info = &kPayloads[i];
        char name[PATH_SIZE], path[600];
        PayloadFileName(info, name);
        snprintf(path, sizeof path, "%s/%s", dir, name);
        const char* problem = LoadFile(path) ? CheckOne(info) : "missing";
        printf("%-26s %7u %s\n", name, gFile.size, problem ? problem : "ok");
        if (problem)
            ok = 0;
        gFile.size = 0;
    }
    return ok;
}
