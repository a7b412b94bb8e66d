// The rebuild row: pending files and the old archive's other entries go into a temporary archive,
// which then takes the archive's place in one step.
#include "archive.h"
#include "pending_walk.h"
#include "path_split.h"
#include "update.h"

#include <windows.h>
#include <stdlib.h>
#include <string.h>

static const char* sRebuildTarget;

void SetRebuildTarget(const char* target)
{
    sRebuildTarget = target;
}

// Old entries ordered by name and, among equal names, by directory position, so that the first live
// entry of a name is found by a binary search instead of a walk over the whole directory per file.
struct NameIndexRow {
    const char* name;
    uint32_t entry;
};

static int CompareIndexRows(const void* a, const void* b)
{
    const NameIndexRow* x = static_cast<const NameIndexRow*>(a);
    const NameIndexRow* y = static_cast<const NameIndexRow*>(b);
    int order = CompareNames(x->name, y->name);
    if (order != 0)
        return order;
    return x->entry < y->entry ? -1 : (x->entry > y->entry ? 1 : 0);
}

static NameIndexRow* BuildNameIndex(const unsigned char* block)
{
    uint32_t count = DirectoryHeader(block)->entryCount;
    NameIndexRow* index = (NameIndexRow*)calloc(count + 1, sizeof(NameIndexRow));
    if (index == nullptr)
        return nullptr;   // the walk in directory order gives the same answer, only slower
    const ArchiveEntry* entries = DirectoryEntries(block);
    for (uint32_t i = 0; i < count; i++) {
        index[i].name = EntryName(block, &entries[i]);
        index[i].entry = i;
    }
    qsort(index, count, sizeof(NameIndexRow), CompareIndexRows);
    return index;
}

// Drops the first live old entry, in directory order, whose name equals name ignoring ASCII case.
static void DropReplacedEntry(unsigned char* block, const NameIndexRow* index, const char* name)
{
    ArchiveEntry* entries = DirectoryEntries(block);
    uint32_t count = DirectoryHeader(block)->entryCount;
    if (index == nullptr) {
        for (uint32_t i = 0; i < count; i++) {
            const char* oldName = EntryName(block, &entries[i]);
            if (oldName != nullptr && CompareNames(oldName, name) == 0) {
                entries[i].name = 0;
                return;
            }
        }
        return;
    }
    uint32_t low = 0, high = count;
    while (low < high) {
        uint32_t middle = low + (high - low) / 2;
        if (CompareNames(index[middle].name, name) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    for (uint32_t i = low; i < count && CompareNames(index[i].name, name) == 0; i++) {
        ArchiveEntry* entry = &entries[index[i].entry];
        if (entry->name != 0) {
            entry->name = 0;
            return;
        }
    }
}

// One rebuild's state, so the steps below can share it.
struct Rebuild {
    char archivePath[ARCHIVE_PATH_SIZE];
    char tempPath[ARCHIVE_PATH_SIZE];
    FILE* oldStream;
    unsigned char* oldBlock;
    NameIndexRow* oldIndex;
    FILE* tempStream;
    TransientFile tempFile;
    unsigned char* newBlock;
    StringResource* pool;
    uint32_t slots;
    uint32_t nextSlot;
    uint32_t dataOffset;
};

// Fills the next slot and streams its data into the temporary archive. readPath names the source in
// the message when it cannot be read.
static void WriteEntry(Rebuild* rebuild, const char* name, uint32_t size, uint32_t time, FILE* source,
                       const char* readPath)
{
    ArchiveHeader* header = DirectoryHeader(rebuild->newBlock);
    if (size > 0xFFFFFFFFu - rebuild->dataOffset)   // 32-bit offsets cannot reach past 4 GiB
        FatalExit(13, "Write Error with %s!\n", rebuild->tempPath);
    ArchiveEntry* entry = &DirectoryEntries(rebuild->newBlock)[rebuild->nextSlot++];
    entry->name = (uint32_t)(StringResourceAdd(rebuild->pool, name) - (char*)rebuild->newBlock);
    entry->size = size;
    entry->time = time;
    entry->offset = rebuild->dataOffset;
    if (!CopyStreamBytes(source, rebuild->tempStream, size)) {
        if (ferror(rebuild->tempStream))
            FatalExit(13, "Write Error with %s!\n", rebuild->tempPath);
        FatalExit(15, "Read Error with %s!\n", readPath);
    }
    rebuild->dataOffset += size;
    header->totalSize += size;
}

struct MergeProgress {
    Rebuild* rebuild;
    int pendingCount;
    int merged;
};

static void MergePendingFile(void* context, const FileProcessList* node, const FileSearchRecord* found)
{
    MergeProgress* progress = (MergeProgress*)context;
    // Slots were counted before the merge; a file that appeared since has none and stays loose.
    if (progress->merged == progress->pendingCount)
        return;
    size_t directoryLength = PathDirectoryLength(node->path);
    char fullPath[ARCHIVE_PATH_SIZE];
    size_t nameLength = strlen(found->name);
    if (directoryLength + nameLength >= sizeof fullPath)
        return;
    memcpy(fullPath, node->path, directoryLength);
    memcpy(fullPath + directoryLength, found->name, nameLength + 1);
    // A queued file that is there but cannot be read (held open by another program) must not be passed
    // over: the delete rows would then remove it, and its new content would be lost.
    FILE* source = fopen(fullPath, "rb");
    if (source == nullptr)
        FatalExit(15, "Read Error with %s!\n", fullPath);
    Rebuild* rebuild = progress->rebuild;
    DropReplacedEntry(rebuild->oldBlock, rebuild->oldIndex, found->name);
    progress->merged++;
    WriteEntry(rebuild, found->name, found->size, (uint32_t)found->time, source, fullPath);
    fclose(source);
}

static void MergePendingFiles(Rebuild* rebuild, int pendingCount)
{
    MergeProgress progress = {rebuild, pendingCount, 0};
    FileProcessListWalk(MergePendingFile, &progress);
}

static void CarryOldEntries(Rebuild* rebuild)
{
    const unsigned char* block = rebuild->oldBlock;
    const ArchiveEntry* entries = DirectoryEntries(block);
    uint32_t count = DirectoryHeader(block)->entryCount;
    for (uint32_t i = 0; i < count; i++) {
        const char* name = EntryName(block, &entries[i]);
        if (name == nullptr)
            continue;
        if (_fseeki64(rebuild->oldStream, entries[i].offset, SEEK_SET) != 0)
            FatalExit(15, "Read Error with %s!\n", rebuild->archivePath);
        WriteEntry(rebuild, name, entries[i].size, entries[i].time, rebuild->oldStream, rebuild->archivePath);
    }
}

// Writes the final directory and brings the whole temporary archive to the disk, checked to the byte,
// before it is kept: only a complete archive may take the old one's place.
static void FinishTempArchive(Rebuild* rebuild)
{
    ArchiveHeader* header = DirectoryHeader(rebuild->newBlock);
    header->entryCount = rebuild->nextSlot;
    SortDirectoryEntries(rebuild->newBlock);
    // In place of DirectoryToOffsets: every name went in as its offset, so the block is written as it is.
    FILE* temp = rebuild->tempStream;
    if (_fseeki64(temp, 0, SEEK_SET) != 0 || fwrite(rebuild->newBlock, header->directorySize, 1, temp) != 1
        || !TransientFileSeal(&rebuild->tempFile, header->totalSize))
        FatalExit(13, "Write Error with %s!\n", rebuild->tempPath);
    rebuild->tempStream = nullptr;
    fclose(rebuild->oldStream);
}

void RebuildArchive(void)
{
    Rebuild rebuild;
    memset(&rebuild, 0, sizeof rebuild);
    MakeGamePath(rebuild.archivePath, sRebuildTarget);

    uint32_t pendingBytes = 0;
    int pendingCount = FileProcessListCount(&pendingBytes);
    if (pendingCount == 0)
        return;
    if (rebuild.archivePath[0] == '\0')   // too long for a path in the game directory
        FatalExit(14, "Can't open %s!\n", sRebuildTarget);

    rebuild.oldStream = OpenArchive(rebuild.archivePath, &rebuild.oldBlock);
    const ArchiveHeader* oldHeader = DirectoryHeader(rebuild.oldBlock);
    // The slots and names of replaced entries are counted too and stay spare in the new directory.
    uint64_t slots = (uint64_t)oldHeader->entryCount + (uint32_t)pendingCount;
    uint64_t nameBytes = (uint64_t)LiveNameBytes(rebuild.oldBlock) + pendingBytes;
    if (slots > 0x0FFFFFFF || nameBytes > 0x7FFFFFFF)
        FatalExit(10, "Can't malloc file header!\n");
    rebuild.slots = (uint32_t)slots;
    rebuild.newBlock = NewArchiveHeader(rebuild.slots, (uint32_t)nameBytes, &rebuild.pool);
    rebuild.oldIndex = BuildNameIndex(rebuild.oldBlock);

    ChooseTempName(rebuild.archivePath, rebuild.tempPath);
    CleanupListAdd(rebuild.tempPath);
    rebuild.tempStream = CreateTempArchive(rebuild.tempPath, rebuild.newBlock, &rebuild.tempFile);
    rebuild.dataOffset = DirectoryHeader(rebuild.newBlock)->directorySize;

    MergePendingFiles(&rebuild, pendingCount);
    CarryOldEntries(&rebuild);
    FinishTempArchive(&rebuild);

    free(rebuild.oldIndex);
    free(rebuild.pool);
    free(rebuild.newBlock);
    free(rebuild.oldBlock);

    // One step: there is no moment at which only the temporary file holds the archive's content.
    if (!TransientFileCommit(&rebuild.tempFile, rebuild.tempPath, rebuild.archivePath))
        FatalExit(13, "Write Error with %s!\n", rebuild.archivePath);
    FileProcessListFree();
}
