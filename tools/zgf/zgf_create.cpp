// zgf create: an archive in the form the update delivers whole: no spare slots or name bytes, entries
// in name order, names and data in the reverse order of the entries.
#include "output_file.h"
#include "path_split.h"
#include "zgf_load.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

struct SourceFile {
    const char* path;
    const char* name;
    uint32_t size;
    uint32_t time;
    int argument;   // keeps equal names in command-line order, for the message that refuses them
};

static int BySourceName(const void* a, const void* b)
{
    const SourceFile* x = static_cast<const SourceFile*>(a);
    const SourceFile* y = static_cast<const SourceFile*>(b);
    int order = CompareNames(x->name, y->name);
    return order != 0 ? order : x->argument - y->argument;
}

// 1 when the file's bytes were written. A failure to read the file is told here (*told set); one to
// write is left to the caller, with errno saying why.
static int AppendFile(FILE* out, const SourceFile* file, int* told)
{
    FILE* in = fopen(file->path, "rb");
    int readOk = in != nullptr, writeOk = 1;
    static unsigned char buffer[65536];
    // Copies exactly the measured size, so a file that has grown since is cut there and the
    // offsets of the data after it still hold. A file of 150000 bytes goes in chunks of 65536,
    // 65536 and 18928.
    for (uint32_t left = file->size; readOk && writeOk && left > 0;) {
        size_t chunk = left < sizeof buffer ? left : sizeof buffer;
        readOk = fread(buffer, chunk, 1, in) == 1;
        if (!readOk && !ferror(in))
            errno = ENODATA;   // the file shrank after it was measured
        writeOk = readOk && fwrite(buffer, chunk, 1, out) == 1;
        left -= (uint32_t)chunk;
    }
    // fclose and fprintf may change errno, so it is kept here and put back for the caller, which
    // reports write errors from it.
    int error = errno;
    if (in != nullptr)
        fclose(in);
    if (!readOk) {
        fprintf(stderr, "zgf: can't read %s: %s\n", file->path, strerror(error));
        *told = 1;
    }
    errno = error;
    return readOk && writeOk;
}

// Sizes, names and the directory block; 0 with a message when the files cannot make an archive.
static unsigned char* BuildDirectory(SourceFile* files, int count)
{
    // The sums are 64 bits wide so that they can pass the 32-bit limit and be caught, instead of
    // wrapping to a small total.
    uint64_t nameBytes = 0;
    uint64_t dataBytes = 0;
    for (int i = 0; i < count; i++) {
        nameBytes += strlen(files[i].name) + 1;
        dataBytes += files[i].size;
    }
    uint64_t directorySize = ZGF_HEADER_SIZE + (uint64_t)count * ZGF_ENTRY_SIZE + nameBytes;
    if (directorySize + dataBytes > 0xFFFFFFFFu) {
        fprintf(stderr, "zgf: the files make an archive larger than 4 GiB\n");
        return nullptr;
    }
    // Zeroed memory leaves any header or entry field not set below at 0.
    unsigned char* block = (unsigned char*)calloc((size_t)directorySize, 1);
    if (block == nullptr)
        return nullptr;
    ArchiveHeader* header = DirectoryHeader(block);
    memcpy(header->magic, kZgfMagic, sizeof header->magic);
    header->version = ZGF_VERSION;
    header->totalSize = (uint32_t)(directorySize + dataBytes);
    header->entryCount = (uint32_t)count;
    header->directorySize = (uint32_t)directorySize;
    header->entries = ZGF_HEADER_SIZE;

    ArchiveEntry* entries = DirectoryEntries(block);
    uint32_t nameOffset = ZGF_HEADER_SIZE + (uint32_t)count * ZGF_ENTRY_SIZE;
    uint32_t dataOffset = (uint32_t)directorySize;
    // With entries a of 10 bytes and b of 20, b's data starts at directorySize and a's at
    // directorySize + 20. Names are laid out the same way, b's first.
    for (int i = count - 1; i >= 0; i--) {
        size_t length = strlen(files[i].name) + 1;
        memcpy(block + nameOffset, files[i].name, length);
        entries[i].name = nameOffset;
        entries[i].size = files[i].size;
        entries[i].time = files[i].time;
        entries[i].offset = dataOffset;
        nameOffset += (uint32_t)length;
        dataOffset += files[i].size;
    }
    return block;
}

int ZgfCreate(int argc, char** argv)
{
    if (argc < 1) {
        fprintf(stderr, "usage: zgf create ARCHIVE FILE...\n");
        return 2;
    }
    int count = argc - 1;
    SourceFile* files = (SourceFile*)calloc((size_t)count + 1, sizeof(SourceFile));
    if (files == nullptr)
        return 1;
    for (int i = 0; i < count; i++) {
        struct stat info;
        files[i].path = argv[1 + i];
        files[i].name = PathBaseName(files[i].path);
        files[i].argument = i;
        int found = stat(files[i].path, &info) == 0;
        if (!found || !S_ISREG(info.st_mode)) {
            const char* why = !found                  ? strerror(errno)
                              : S_ISDIR(info.st_mode) ? strerror(EISDIR)
                                                      : "not a regular file";
            fprintf(stderr, "zgf: can't read %s: %s\n", files[i].path, why);
            free(files);
            return 1;
        }
        size_t nameLength = strlen(files[i].name);
        if (nameLength == 0 || nameLength > ZGF_NAME_MAX || info.st_size > 0xFFFFFFFF) {
            fprintf(stderr, "zgf: %s: name or size does not fit an archive entry\n", files[i].path);
            free(files);
            return 1;
        }
        files[i].size = (uint32_t)info.st_size;
        files[i].time = (uint32_t)(int32_t)info.st_mtime;
    }
    qsort(files, (size_t)count, sizeof(SourceFile), BySourceName);
    // The update reads one entry of a name (case folded as in the archive's order): a second would be dead.
    for (int i = 1; i < count; i++) {
        if (CompareNames(files[i - 1].name, files[i].name) == 0) {
            fprintf(stderr, "zgf: %s and %s would make two entries named %s\n", files[i - 1].path, files[i].path,
                    files[i].name);
            free(files);
            return 1;
        }
    }

    unsigned char* block = BuildDirectory(files, count);
    ToolOutput out;
    int opened = block != nullptr && OpenToolOutput(argv[0], &out);
    int ok = opened && fwrite(block, DirectoryHeader(block)->directorySize, 1, out.stream) == 1;
    int told = 0;
    for (int i = count - 1; ok && i >= 0; i--)
        ok = AppendFile(out.stream, &files[i], &told);
    if (ok)
        ok = CommitToolOutput(&out);
    else if (opened)
        AbandonToolOutput(&out);
    if (!ok && block != nullptr && !told)
        fprintf(stderr, "zgf: can't write %s: %s\n", strcmp(argv[0], "-") == 0 ? "standard output" : argv[0],
                strerror(errno));
    free(block);
    free(files);
    return ok ? 0 : 1;
}
