// The new directory block of a rebuild and the temporary file that reserves its room.
#include "archive.h"

#include <stdlib.h>
#include <string.h>

// 1 MiB: few writes for a large archive, little memory (archive/CMakeLists.txt sets it).
enum { TEMP_WRITE_BUFFER_SIZE = TIDEWAR_REBUILD_WRITE_BUFFER };

unsigned char* NewArchiveHeader(uint32_t slots, uint32_t nameBytes, StringResource** pool)
{
    uint64_t size = (uint64_t)ZGF_HEADER_SIZE + (uint64_t)slots * ZGF_ENTRY_SIZE + nameBytes;
    // directorySize and the pool's capacity are 32-bit fields; a larger block cannot be described.
    unsigned char* block = nullptr;
    if (size <= 0x7FFFFFFF)
        block = (unsigned char*)calloc((size_t)size, 1);
    if (block == nullptr)
        FatalExit(FATAL_HEADER_ALLOC, "Can't malloc file header!\n");

    ArchiveHeader* header = DirectoryHeader(block);
    memcpy(header->magic, kZgfMagic, sizeof header->magic);
    header->version = ZGF_VERSION;
    header->totalSize = (uint32_t)size;
    header->entryCount = slots;
    header->directorySize = (uint32_t)size;
    header->entries = ZGF_HEADER_SIZE;
    *pool = StringResourceCreate((int32_t)nameBytes, (char*)block + ZGF_HEADER_SIZE + (size_t)slots * ZGF_ENTRY_SIZE);
    return block;
}

// Reserves the directory's room with the block as placeholder.
static TransientFile* WriteDirectoryRoom(TransientFile* file, const char* tempPath, const unsigned char* block)
{
    if (!TransientFileWrite(file, block, DirectoryHeader(block)->directorySize))
        FatalExit(FATAL_WRITE, "Write Error with %s!\n", tempPath);
    return file;
}

TransientFile* CreateTempArchiveBeside(const char* archivePath, const unsigned char* block, char tempPath[PATH_SIZE])
{
    RemoveLeftoverTempArchives(archivePath);
    unsigned number = 0;
    for (;;) {
        ChooseTempNameFrom(archivePath, &number, tempPath);   // ends the process once no name fits
        int taken;
        // Under Wine each write is a round trip; a large buffer folds the many small entries into few writes.
        TransientFile* file = TransientFileCreateNew(tempPath, TEMP_WRITE_BUFFER_SIZE, &taken);
        if (file != nullptr)
            return WriteDirectoryRoom(file, tempPath, block);
        if (!taken)
            FatalExit(FATAL_TEMP_CREATE, "Can't create %s!\n", tempPath);
    }
}
