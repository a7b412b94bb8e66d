// Reads the header, then the directory block, each checked before it is trusted.
#include "zgf_load.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

// Standard input may be a pipe, which neither seeks nor has a size: it is read into a temporary file.
static FILE* CopyStandardInput(void)
{
    // The system removes a tmpfile once it is closed, so fclose is all the cleanup it needs.
    FILE* copy = tmpfile();
    if (copy == nullptr)
        return nullptr;
    static unsigned char buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        if (fwrite(buffer, 1, got, copy) != got) {
            fclose(copy);
            return nullptr;
        }
    }
    // fread returns 0 both at the end and on an error, so ferror has to tell them apart. Unflushed
    // bytes would be missing from the st_size that LoadArchive asks for next, and the rewind lets
    // it read the header from the start.
    if (ferror(stdin) || fflush(copy) != 0 || fseek(copy, 0, SEEK_SET) != 0) {
        int error = errno;
        fclose(copy);
        errno = error;
        return nullptr;
    }
    return copy;
}

// Reads count bytes at the stream's position; on a failure of the system (not the file's end) says why.
static int ReadOrExplain(FILE* stream, void* bytes, size_t count, const char* path, int* explained)
{
    // Asking for one item of count bytes makes the read all or nothing: a partial block returns 0
    // like an empty one.
    if (fread(bytes, count, 1, stream) == 1)
        return 1;
    if (ferror(stream)) {
        fprintf(stderr, "zgf: can't read %s: %s\n", path, strerror(errno));
        *explained = 1;
    }
    return 0;
}

int LoadArchive(const char* path, LoadedArchive* archive)
{
    // Cleared first, so after any failure return the caller holds an archive that CloseArchive can
    // take without effect.
    memset(archive, 0, sizeof *archive);
    FILE* stream = strcmp(path, "-") == 0 ? CopyStandardInput() : fopen(path, "rb");
    struct stat info;
    if (stream == nullptr || fstat(fileno(stream), &info) != 0) {
        if (strcmp(path, "-") == 0)
            fprintf(stderr, "zgf: can't read standard input: %s\n", strerror(errno));
        else
            fprintf(stderr, "zgf: can't open %s: %s\n", path, strerror(errno));
        if (stream != nullptr)
            fclose(stream);
        return 0;
    }
    // On some systems fopen opens a directory for reading and only the read fails, so it is turned
    // away here with a clear message.
    if (S_ISDIR(info.st_mode)) {
        fprintf(stderr, "zgf: can't read %s: %s\n", path, strerror(EISDIR));
        fclose(stream);
        return 0;
    }
    ArchiveHeader header;
    // Starting from "too short" covers a header that could not be read in full; explained stops a
    // second message after a system error.
    int check = ZGF_CHECK_SHORT;
    int explained = 0;
    if (ReadOrExplain(stream, &header, sizeof header, path, &explained))
        check = CheckArchiveHeader(&header, (uint64_t)info.st_size);
    unsigned char* block = nullptr;
    if (check == ZGF_CHECK_OK) {
        // directorySize comes from the file, so it is used as an allocation size only once
        // CheckArchiveHeader has accepted it.
        block = (unsigned char*)calloc(header.directorySize, 1);
        // Going back to offset 0 reads the header again, so that the block begins with it.
        if (block == nullptr || fseek(stream, 0, SEEK_SET) != 0
            || !ReadOrExplain(stream, block, header.directorySize, path, &explained))
            check = ZGF_CHECK_SHORT;
        else
            check = CheckDirectory(block, (uint64_t)info.st_size);
    }
    if (check != ZGF_CHECK_OK) {
        if (!explained && check == ZGF_CHECK_SHORT)
            fprintf(stderr, "zgf: %s is too short for its header\n", path);
        else if (!explained)
            fprintf(stderr, "zgf: %s is not a valid ZGF file (header, entry table, names or data out of bounds)\n",
                    path);
        free(block);
        fclose(stream);
        return 0;
    }
    // From here the caller owns the stream and the block, and gives both back through
    // CloseArchive.
    archive->stream = stream;
    archive->block = block;
    archive->fileSize = (uint64_t)info.st_size;
    return 1;
}

void CloseArchive(LoadedArchive* archive)
{
    if (archive->stream != nullptr)
        fclose(archive->stream);
    free(archive->block);
    memset(archive, 0, sizeof *archive);
}
