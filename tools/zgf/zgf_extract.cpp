// zgf extract: entries to files of their names in a folder.
#include "zgf_load.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

// A name from an archive becomes a path only when it cannot leave the folder.
static int SafeFileName(const char* name)
{
    // The backslash and colon are refused as well as the slash, so "a\b" and "c:x" are not
    // extracted even where a file could bear such a name.
    return name[0] != '\0' && strcmp(name, ".") != 0 && strcmp(name, "..") != 0 && strpbrk(name, "\\/:") == nullptr;
}

static int Wanted(const char* name, int count, char** names, int* found)
{
    if (count == 0)
        return 1;
    int wanted = 0;
    // Goes through all the names without stopping at a match, so that a name given twice is marked
    // in both places and neither is later reported as missing.
    for (int i = 0; i < count; i++) {
        if (CompareNames(name, names[i]) == 0) {
            found[i] = 1;
            wanted = 1;
        }
    }
    return wanted;
}

static int ExtractEntry(LoadedArchive* archive, const ArchiveEntry* entry, const char* directory)
{
    const char* name = EntryName(archive->block, entry);
    if (!SafeFileName(name)) {
        fprintf(stderr, "zgf: entry name '%s' is not a bare file name; not extracted\n", name);
        return 0;
    }
    char path[4096];
    // snprintf returns the length the whole path would need, so a result of 4096 or more means it
    // was cut.
    if ((size_t)snprintf(path, sizeof path, "%s/%s", directory, name) >= sizeof path)
        return 0;
    FILE* out = fopen(path, "wb");
    if (out == nullptr) {
        fprintf(stderr, "zgf: can't create %s: %s\n", path, strerror(errno));
        return 0;
    }
    // Remembered apart from ok so that a failed seek is reported with its own errno and not taken
    // for an archive that ended early.
    int sought = fseeko(archive->stream, entry->offset, SEEK_SET) == 0;
    int ok = sought;
    static unsigned char buffer[65536];
    // An entry of size 0 skips the loop and leaves an empty file.
    for (uint32_t left = entry->size; ok && left > 0;) {
        size_t chunk = left < sizeof buffer ? left : sizeof buffer;
        ok = fread(buffer, chunk, 1, archive->stream) == 1 && fwrite(buffer, chunk, 1, out) == 1;
        left -= (uint32_t)chunk;
    }
    int error = errno;
    if (sought && !ok && !ferror(archive->stream) && !ferror(out))
        error = ENODATA;   // the archive ended early: it shrank after it was checked
    if (fclose(out) != 0) {
        ok = 0;
        error = errno;
    }
    if (!ok)
        fprintf(stderr, "zgf: can't extract %s to %s: %s\n", name, path, strerror(error));
    return ok;
}

int ZgfExtract(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: zgf extract ARCHIVE DIR [NAME...]\n");
        return 2;
    }
    LoadedArchive archive;
    if (!LoadArchive(argv[0], &archive))
        return 1;
    const char* directory = argv[1];
    // The result isn't tested because an existing folder is fine; one that can't be made shows up
    // when ExtractEntry fails to create a file in it.
    mkdir(directory, 0777);
    int nameCount = argc - 2;
    int* found = (int*)calloc((size_t)nameCount + 1, sizeof(int));
    int ok = found != nullptr;
    const ArchiveHeader* header = DirectoryHeader(archive.block);
    const ArchiveEntry* entries = DirectoryEntries(archive.block);
    // The first entry that fails ends the loop; files extracted before it stay in the folder.
    for (uint32_t i = 0; ok && i < header->entryCount; i++) {
        if (Wanted(EntryName(archive.block, &entries[i]), nameCount, argv + 2, found)
            && !ExtractEntry(&archive, &entries[i], directory))
            ok = 0;
    }
    // Names can be judged missing only after all entries were seen, so the other requested files
    // are already written by then. Only the first missing name is reported.
    for (int i = 0; ok && i < nameCount; i++) {
        if (!found[i]) {
            fprintf(stderr, "zgf: no entry %s in %s\n", argv[2 + i], argv[0]);
            ok = 0;
        }
    }
    free(found);
    CloseArchive(&archive);
    return ok ? 0 : 1;
}
