// Opening an old archive: its directory is checked before anything is built from it.
#include "archive.h"

#include <stdio.h>
#include <stdlib.h>

FILE* OpenArchive(const char* path, unsigned char** directory)
{
    return OpenArchiveOrPrepared(path, nullptr, directory);
}

FILE* OpenArchiveOrPrepared(const char* path, const TransientFile* prepared, unsigned char** directory)
{
    // Only a regular file of the game folder is read: never what a link planted at its name leads to.
    FILE* stream = prepared != nullptr ? TransientFileRead(prepared) : StreamOpenGameFile(path);
    if (stream == nullptr)
        FatalExit(FATAL_OPEN, "Can't open %s!\n", path);

    ArchiveHeader header;
    if (fread(&header, sizeof header, 1, stream) != 1)
        FatalExit(FATAL_READ, "Read Error with %s!\n", path);
    uint64_t fileSize;
    if (!StreamSize(stream, &fileSize))
        FatalExit(FATAL_READ, "Read Error with %s!\n", path);

    int check = CheckArchiveHeader(&header, fileSize);
    if (check == ZGF_CHECK_INVALID)
        FatalExit(FATAL_NOT_ZGF, "%s is not a valid ZGF file!\n", path);
    if (check == ZGF_CHECK_SHORT)
        FatalExit(FATAL_READ, "Read Error with %s!\n", path);

    // directorySize is now known to fit in the file.
    unsigned char* block = (unsigned char*)calloc(header.directorySize, 1);
    if (block == nullptr)
        FatalExit(FATAL_HEADER_ALLOC, "Can't malloc file header!\n");
    if (!StreamSeek(stream, 0) || fread(block, header.directorySize, 1, stream) != 1)
        FatalExit(FATAL_READ, "Read Error with %s!\n", path);
    if (CheckDirectory(block, fileSize) != ZGF_CHECK_OK)
        FatalExit(FATAL_NOT_ZGF, "%s is not a valid ZGF file!\n", path);

    // Entries are read by seek and chunk, often backwards through the file: a read-ahead buffer would
    // be discarded by every seek, so each chunk goes straight to the file.
    setvbuf(stream, nullptr, _IONBF, 0);
    // The block goes to the caller in file form; DirectoryEntries and EntryName resolve its offsets on use.
    *directory = block;
    return stream;
}
