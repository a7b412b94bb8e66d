// Rebuild at scale under Wine: `make` writes an archive and the pending files, `rebuild` merges them
// and prints the time; tools/bench-archive times passes over the same bytes beside it.
#include "archive.h"
#include "rebuild_in_place.h"
#include "game_folder.h"
#include "update.h"

#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void EntryName(char name[32], const char* prefix, unsigned index)
{
    snprintf(name, 32, "%s%07u.zgm", prefix, index);
}

// Half the pending files replace entries spread over the archive, half are new.
static void PendingName(char name[32], unsigned p, unsigned entries, unsigned pending)
{
    if (p % 2 == 0)
        EntryName(name, "E", (unsigned)((unsigned long long)p * entries / pending));
    else
        EntryName(name, "N", p);
}

static int Make(const char* folder, unsigned entries, unsigned entrySize, unsigned pending)
{
    // Names all have the same length, so the directory's layout is simple to compute.
    const unsigned nameBytes = 13;
    unsigned directorySize = 24 + 16 * entries + nameBytes * entries;
    unsigned char* block = (unsigned char*)calloc(directorySize, 1);
    ArchiveHeader* header = DirectoryHeader(block);
    memcpy(header->magic, kZgfMagic, 4);
    header->version = ZGF_VERSION;
    header->entryCount = entries;
    header->directorySize = directorySize;
    header->entries = 24;
    header->totalSize = directorySize + entries * entrySize;
    ArchiveEntry* table = DirectoryEntries(block);
    for (unsigned i = 0; i < entries; i++) {
        unsigned written = entries - 1 - i;   // names and data in reverse order, as delivered
        table[i].name = 24 + 16 * entries + nameBytes * written;
        EntryName((char*)block + table[i].name, "E", i);
        table[i].size = entrySize;
        table[i].time = 1000000000 + i;
        table[i].offset = directorySize + entrySize * written;
    }
    char path[MAX_PATH];
    snprintf(path, sizeof path, "%sMaps.zgf", folder);
    FILE* out = fopen(path, "wb");
    if (out == nullptr)
        return 0;
    fwrite(block, directorySize, 1, out);
    unsigned char* data = (unsigned char*)malloc(entrySize);
    for (unsigned i = 0; i < entrySize; i++)
        data[i] = (unsigned char)(i * 31);
    for (unsigned i = 0; i < entries; i++) {
        memcpy(data, &i, sizeof i);
        fwrite(data, entrySize, 1, out);
    }
    fclose(out);
    for (unsigned p = 0; p < pending; p++) {
        char name[32];
        PendingName(name, p, entries, pending);
        snprintf(path, sizeof path, "%s%s", folder, name);
        FILE* file = fopen(path, "wb");
        fwrite(data, entrySize, 1, file);
        fclose(file);
    }
    free(data);
    free(block);
    return 1;
}

static int Rebuild(const char* folder, unsigned entries, unsigned pending)
{
    snprintf(gUpdate.destinationDir, sizeof gUpdate.destinationDir, "%s", folder);
    // As a run does right after its lookup: the folder's final path is then taken once, not per file.
    if (!GameFolderHold(folder))
        return 0;
    for (unsigned p = 0; p < pending; p++) {
        char name[32];
        PendingName(name, p, entries, pending);
        QueueGameFile(name);
    }
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    RebuildInPlace("Maps.zgf");
    QueryPerformanceCounter(&end);
    printf("%.3f\n", (double)(end.QuadPart - start.QuadPart) / (double)frequency.QuadPart);
    return 1;
}

// One pass with 1 MiB ReadFile and WriteFile calls: what Wine's file layer allows for these bytes. With
// duties, the pass does what the rebuild does with its temporary archive, through the same transient file:
// the disk flush started in the background as the bytes are written and finished at the seal, then the
// rename to the final name (over an archive of the same size when tools/bench-archive has put one there).
static int CopyLarge(const char* from, const char* to, int duties)
{
    HANDLE in = CreateFileA(from, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE)
        return 0;
    char tempPath[MAX_PATH];
    snprintf(tempPath, sizeof tempPath, "%s.tmp", to);
    static unsigned char buffer[1 << 20];
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    TransientFile* file = nullptr;
    HANDLE out = INVALID_HANDLE_VALUE;
    if (duties)
        file = TransientFileCreateNew(tempPath, 0, nullptr);
    else
        out = CreateFileA(to, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (duties ? file == nullptr : out == INVALID_HANDLE_VALUE) {
        CloseHandle(in);
        return 0;
    }
    DWORD got = 0, put = 0;
    uint64_t total = 0, flushed = 0;
    int ok = 1;
    while (ok && ReadFile(in, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        if (duties)
            ok = TransientFileWrite(file, buffer, got);
        else
            ok = WriteFile(out, buffer, got, &put, nullptr) && put == got;
        total += got;
        if (duties && total - flushed >= TRANSIENT_FLUSH_AHEAD_STEP) {
            TransientFileFlushAhead(file);
            flushed = total;
        }
    }
    if (duties) {
        ok = ok && TransientFileSeal(file, total);
        ok = TransientFileCommit(file, to) && ok;
    } else {
        CloseHandle(out);
    }
    QueryPerformanceCounter(&end);
    CloseHandle(in);
    printf("%.3f\n", (double)(end.QuadPart - start.QuadPart) / (double)frequency.QuadPart);
    return ok;
}

int main(int argc, char** argv)
{
    if (argc == 4 && strcmp(argv[1], "copy-large") == 0)
        return CopyLarge(argv[2], argv[3], 0) ? 0 : 1;
    if (argc == 4 && strcmp(argv[1], "copy-large-commit") == 0)
        return CopyLarge(argv[2], argv[3], 1) ? 0 : 1;
    if (argc == 6 && strcmp(argv[1], "make") == 0) {
        unsigned entries = strtoul(argv[3], nullptr, 10), entrySize = strtoul(argv[4], nullptr, 10);
        return Make(argv[2], entries, entrySize, strtoul(argv[5], nullptr, 10)) ? 0 : 1;
    }
    if (argc == 5 && strcmp(argv[1], "rebuild") == 0)
        return Rebuild(argv[2], strtoul(argv[3], nullptr, 10), strtoul(argv[4], nullptr, 10)) ? 0 : 1;
    fprintf(stderr, "usage: archive_rebuild_bench make FOLDER ENTRIES ENTRYSIZE PENDING\n"
                    "       archive_rebuild_bench rebuild FOLDER ENTRIES PENDING\n"
                    "       archive_rebuild_bench copy-large FROM TO\n"
                    "       archive_rebuild_bench copy-large-commit FROM TO\n");
    return 2;
}
