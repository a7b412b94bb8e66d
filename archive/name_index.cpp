// The old directory's names in order, so that the entry a pending file replaces is found by a binary
// search instead of a walk over the whole directory per file.
#include "archive.h"

#include <stdlib.h>

static int CompareIndexRows(const void* a, const void* b)
{
    const NameIndexRow* x = static_cast<const NameIndexRow*>(a);
    const NameIndexRow* y = static_cast<const NameIndexRow*>(b);
    int order = CompareNames(x->name, y->name);
    if (order != 0)
        return order;
    return x->entry < y->entry ? -1 : (x->entry > y->entry ? 1 : 0);
}

NameIndexRow* BuildNameIndex(const unsigned char* block)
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
void DropReplacedEntry(unsigned char* block, const NameIndexRow* index, const char* name)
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
