// The rebuild row: pending files and the old archive's other entries go into a temporary archive beside
// it, sealed and handed back to the walk, which puts it in the archive's place in the run's commit.
#include "archive.h"
#include "game_folder_check.h"
#include "game_path.h"
#include "pending_walk.h"
#include "path_split.h"
#include "window_queue.h"

#include <stdlib.h>
#include <string.h>

// One rebuild's state, so the steps below can share it.
struct Rebuild {
    char archivePath[PATH_SIZE];
    char tempPath[PATH_SIZE];
    FILE* oldStream;
    unsigned char* oldBlock;
    NameIndexRow* oldIndex;
    TransientFile* tempFile;
    unsigned char* newBlock;
    StringResource* pool;
    uint32_t slots;
    uint32_t nextSlot;
    uint32_t dataOffset;
    uint32_t flushAheadMark;   // dataOffset at the last head start of the disk flush
};

// Fills the next slot for an entry of the given size; returns the slot.
static ArchiveEntry* TakeSlot(Rebuild* rebuild, const char* name, uint32_t size, uint32_t time)
{
    ArchiveHeader* header = DirectoryHeader(rebuild->newBlock);
    if (size > 0xFFFFFFFFu - rebuild->dataOffset)   // 32-bit offsets cannot reach past 4 GiB
        FatalExit(FATAL_WRITE, "Write Error with %s!\n", rebuild->tempPath);
    ArchiveEntry* entry = &DirectoryEntries(rebuild->newBlock)[rebuild->nextSlot++];
    entry->name = (uint32_t)(StringResourceAdd(rebuild->pool, name) - (char*)rebuild->newBlock);
    entry->size = size;
    entry->time = time;
    entry->offset = rebuild->dataOffset;
    rebuild->dataOffset += size;
    header->totalSize += size;
    return entry;
}

// The disk is given what has been written in the background, so that the seal's flush of a large archive
// does not wait for all of it at the end.
static void FlushAheadIfDue(Rebuild* rebuild)
{
    if (rebuild->dataOffset - rebuild->flushAheadMark < (uint32_t)TRANSIENT_FLUSH_AHEAD_STEP)
        return;
    TransientFileFlushAhead(rebuild->tempFile);
    rebuild->flushAheadMark = rebuild->dataOffset;
}

// Streams an entry's data from source into the temporary archive; readPath names the source in the
// message when it cannot be read.
static void CopyEntryData(Rebuild* rebuild, FILE* source, uint32_t size, const char* readPath)
{
    CopyResult copied = CopyStreamBytes(source, rebuild->tempFile, size);
    if (copied == COPY_WRITE_FAILED)
        FatalExit(FATAL_WRITE, "Write Error with %s!\n", rebuild->tempPath);
    if (copied == COPY_READ_FAILED)
        FatalExit(FATAL_READ, "Read Error with %s!\n", readPath);
}

// The pending files as one walk over the list found them: the matches give the count of new entries, the
// bytes of their names and the files to merge, so the merge takes exactly the files it counted.
struct PendingSet {
    PendingMatch* matches;
    int count;
    int room;
    uint32_t nameBytes;
};

static void CollectPendingFile(void* context, const FileProcessList* node, const FileSearchRecord* found)
{
    PendingSet* set = (PendingSet*)context;
    if (set->count == set->room) {
        int room = set->room ? 2 * set->room : 64;
        PendingMatch* grown = (PendingMatch*)realloc(set->matches, (size_t)room * sizeof(PendingMatch));
        if (grown == nullptr)
            FatalExit(FATAL_HEADER_ALLOC, "Can't malloc file header!\n");
        set->matches = grown;
        set->room = room;
    }
    set->matches[set->count].node = node;
    set->matches[set->count].found = *found;
    set->count++;
    set->nameBytes += (uint32_t)strlen(found->name) + 1;
}

static void MergePendingFile(Rebuild* rebuild, const PendingMatch* match)
{
    size_t directoryLength = PathDirectoryLength(match->node->path);
    char fullPath[PATH_SIZE];
    size_t nameLength = strlen(match->found.name);
    if (directoryLength + nameLength >= sizeof fullPath)
        return;
    memcpy(fullPath, match->node->path, directoryLength);
    memcpy(fullPath + directoryLength, match->found.name, nameLength + 1);
    // A queued file that is there but cannot be read (held open by another program) must not be passed
    // over: its new content would be lost. A prepared file is read through its handle, and only while
    // nothing has changed it since its seal; a name pushed alone is read only when it is a regular file of
    // the game folder, never what a link at its name leads to.
    const TransientFile* prepared = match->node->file;
    if (prepared != nullptr && !TransientFileUnchanged(prepared))
        FatalExit(FATAL_READ, "Read Error with %s!\n", fullPath);
    FILE* source = prepared != nullptr ? TransientFileRead(prepared) : StreamOpenGameFile(fullPath);
    if (source == nullptr)
        FatalExit(FATAL_READ, "Read Error with %s!\n", fullPath);
    DropReplacedEntry(rebuild->oldBlock, rebuild->oldIndex, match->found.name);
    TakeSlot(rebuild, match->found.name, match->found.size, (uint32_t)match->found.time);
    CopyEntryData(rebuild, source, match->found.size, fullPath);
    StreamClose(source);
    // Written to while it was read (outside Windows' sharing): what was merged is not what the row wrote.
    if (prepared != nullptr && !TransientFileUnchanged(prepared))
        FatalExit(FATAL_READ, "Read Error with %s!\n", fullPath);
    FlushAheadIfDue(rebuild);
}

// Carries the old entries over in directory order. Their data is read through a large window of the old
// archive, so that neighbours in the file, whichever way the directory walks them, cost one read.
static void CarryOldEntries(Rebuild* rebuild)
{
    const unsigned char* block = rebuild->oldBlock;
    const ArchiveEntry* entries = DirectoryEntries(block);
    uint32_t count = DirectoryHeader(block)->entryCount;
    CarryWindow window;
    CarryWindowOpen(&window, rebuild->oldStream);
    for (uint32_t i = 0; i < count; i++) {
        const char* name = EntryName(block, &entries[i]);
        if (name == nullptr)
            continue;
        uint32_t next = i + 1;
        while (next < count && EntryName(block, &entries[next]) == nullptr)
            next++;
        // The window runs towards where the next entry lies.
        int backwards = next < count && entries[next].offset < entries[i].offset;
        TakeSlot(rebuild, name, entries[i].size, entries[i].time);
        const unsigned char* data = CarryWindowFetch(&window, entries[i].offset, entries[i].size, backwards);
        if (data != nullptr) {
            if (!TransientFileWrite(rebuild->tempFile, data, entries[i].size))
                FatalExit(FATAL_WRITE, "Write Error with %s!\n", rebuild->tempPath);
        } else {
            if (window.failed)
                FatalExit(FATAL_READ, "Read Error with %s!\n", rebuild->archivePath);
            // Larger than the window: streamed straight through.
            if (!StreamSeek(rebuild->oldStream, entries[i].offset))
                FatalExit(FATAL_READ, "Read Error with %s!\n", rebuild->archivePath);
            CopyEntryData(rebuild, rebuild->oldStream, entries[i].size, rebuild->archivePath);
        }
        FlushAheadIfDue(rebuild);
        KeepWindowAnswering();   // an archive of hundreds of megabytes takes seconds
    }
    CarryWindowClose(&window);
}

// Writes the final directory and brings the whole temporary archive to the disk, checked to the byte,
// before it is kept: only a complete archive may take the old one's place.
static void FinishTempArchive(Rebuild* rebuild)
{
    ArchiveHeader* header = DirectoryHeader(rebuild->newBlock);
    header->entryCount = rebuild->nextSlot;
    SortDirectoryEntries(rebuild->newBlock);
    // Every name went in as its offset, so the block is written as it is.
    if (!TransientFileWriteAt(rebuild->tempFile, 0, rebuild->newBlock, header->directorySize)
        || !TransientFileSeal(rebuild->tempFile, header->totalSize))
        FatalExit(FATAL_WRITE, "Write Error with %s!\n", rebuild->tempPath);
    StreamClose(rebuild->oldStream);
}

TransientFile* RebuildArchive(const char* target, const TransientFile* prepared, char archivePath[PATH_SIZE])
{
    Rebuild rebuild;
    memset(&rebuild, 0, sizeof rebuild);
    if (!MakeGamePath(rebuild.archivePath, target))   // too long for a path in the game directory
        FatalExit(FATAL_OPEN, "Can't open %s!\n", target);
    memcpy(archivePath, rebuild.archivePath, PATH_SIZE);

    PendingSet pending = {nullptr, 0, 0, 0};
    FileProcessListWalk(CollectPendingFile, &pending);
    if (pending.count == 0) {
        free(pending.matches);
        return nullptr;
    }

    rebuild.oldStream = OpenArchiveOrPrepared(rebuild.archivePath, prepared, &rebuild.oldBlock);
    const ArchiveHeader* oldHeader = DirectoryHeader(rebuild.oldBlock);
    // The slots and names of replaced entries are counted too and stay spare in the new directory.
    uint64_t slots = (uint64_t)oldHeader->entryCount + (uint32_t)pending.count;
    uint64_t nameBytes = (uint64_t)LiveNameBytes(rebuild.oldBlock) + pending.nameBytes;
    if (slots > 0x0FFFFFFF || nameBytes > 0x7FFFFFFF)
        FatalExit(FATAL_HEADER_ALLOC, "Can't malloc file header!\n");
    rebuild.slots = (uint32_t)slots;
    rebuild.newBlock = NewArchiveHeader(rebuild.slots, (uint32_t)nameBytes, &rebuild.pool);
    rebuild.oldIndex = BuildNameIndex(rebuild.oldBlock);

    RequireGameFolder();
    rebuild.tempFile = CreateTempArchiveBeside(rebuild.archivePath, rebuild.newBlock, rebuild.tempPath);
    CleanupListAdd(rebuild.tempPath);
    rebuild.dataOffset = DirectoryHeader(rebuild.newBlock)->directorySize;
    rebuild.flushAheadMark = rebuild.dataOffset;

    for (int i = 0; i < pending.count; i++)
        MergePendingFile(&rebuild, &pending.matches[i]);
    CarryOldEntries(&rebuild);
    FinishTempArchive(&rebuild);

    free(pending.matches);
    free(rebuild.oldIndex);
    free(rebuild.pool);
    free(rebuild.newBlock);
    free(rebuild.oldBlock);

    FileProcessListFree();
    return rebuild.tempFile;
}
