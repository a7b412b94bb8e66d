// libFuzzer target: any bytes as an archive file, through the checks and then every walk that trusts
// a checked directory.
#include "zgf_format.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < ZGF_HEADER_SIZE)
        return 0;
    ArchiveHeader header;
    memcpy(&header, data, sizeof header);
    if (CheckArchiveHeader(&header, size) != ZGF_CHECK_OK)
        return 0;
    // A block of exactly directorySize bytes, as OpenArchive allocates it, so reads past it are caught.
    unsigned char* block = (unsigned char*)malloc(header.directorySize);
    memcpy(block, data, header.directorySize);
    if (CheckDirectory(block, size) == ZGF_CHECK_OK) {
        const ArchiveEntry* entries = DirectoryEntries(block);
        volatile unsigned sink = 0;
        for (uint32_t i = 0; i < header.entryCount; i++) {
            sink += (unsigned)strlen(EntryName(block, &entries[i]));
            if (entries[i].size > 0)
                sink += data[entries[i].offset] + data[entries[i].offset + entries[i].size - 1];
        }
        sink += LiveNameBytes(block);
        DirectoryRoom room;
        MeasureDirectoryRoom(block, &room);
        char problem[256];
        CheckArchiveRules(block, size, problem, sizeof problem);
        SortDirectoryEntries(block);
        (void)sink;
    }
    free(block);
    return 0;
}
