// Resolving, measuring and ordering the names of a directory block.
#include "zgf_format.h"

#include <stdlib.h>
#include <string.h>

ArchiveHeader* DirectoryHeader(unsigned char* block)
{
    return reinterpret_cast<ArchiveHeader*>(block);
}

// The entry table lies at its one valid offset, 24, which CheckArchiveHeader demands.
ArchiveEntry* DirectoryEntries(unsigned char* block)
{
    return reinterpret_cast<ArchiveEntry*>(block + ZGF_HEADER_SIZE);
}

const ArchiveHeader* DirectoryHeader(const unsigned char* block)
{
    return reinterpret_cast<const ArchiveHeader*>(block);
}

const ArchiveEntry* DirectoryEntries(const unsigned char* block)
{
    return reinterpret_cast<const ArchiveEntry*>(block + ZGF_HEADER_SIZE);
}

// The name's offset within the block is resolved on each use.
const char* EntryName(const unsigned char* block, const ArchiveEntry* entry)
{
    if (entry->name == 0)
        return nullptr;
    return reinterpret_cast<const char*>(block + entry->name);
}

uint32_t LiveNameBytes(const unsigned char* block)
{
    const ArchiveHeader* header = DirectoryHeader(block);
    const ArchiveEntry* entries = DirectoryEntries(block);
    uint32_t total = 0;
    for (uint32_t i = 0; i < header->entryCount; i++) {
        const char* name = EntryName(block, &entries[i]);
        if (name != nullptr)
            total += (uint32_t)strlen(name) + 1;
    }
    return total;
}

static unsigned FoldLetter(unsigned char c)
{
    // Only ASCII letters fold; no locale takes part, so bytes above 127 keep their value.
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 'a';
    return c;
}

int CompareNames(const char* a, const char* b)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
    for (;; p++, q++) {
        unsigned x = FoldLetter(*p);
        unsigned y = FoldLetter(*q);
        if (x != y || x == 0)
            return (int)x - (int)y;   // a terminator (0) makes the shorter name sort first
    }
}

// qsort passes no context to its comparison, and names are offsets into the block, so the block being
// sorted is held here for the length of one sort (one thread uses it).
static const unsigned char* sSortBlock;

int CompareEntryNames(const void* a, const void* b)
{
    const ArchiveEntry* x = static_cast<const ArchiveEntry*>(a);
    const ArchiveEntry* y = static_cast<const ArchiveEntry*>(b);
    return CompareNames(EntryName(sSortBlock, x), EntryName(sSortBlock, y));
}

void SortDirectoryEntries(unsigned char* block)
{
    sSortBlock = block;
    qsort(DirectoryEntries(block), DirectoryHeader(block)->entryCount, sizeof(ArchiveEntry), CompareEntryNames);
    sSortBlock = nullptr;
}
