// The rules of an archive as the utility writes it, for the zgf tool's check and for the tests that
// examine rebuilt archives. Works on a block that CheckDirectory has accepted.
#include "zgf_format.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Checks a loaded directory against the layout a rebuild leaves behind, stopping at the first
// broken rule and describing it in the caller's buffer. CheckArchiveRules tests the file length
// and name order on the block itself, then hands one scratch copy of the entry table to CheckNames
// and CheckData, which each sort it their own way and walk it with a running offset. The slot
// count is stored nowhere, so it is derived from where the lowest name begins. CheckDirectory must
// have accepted the block first: the strlen calls and unsigned subtractions here rely on its
// bounds.
void MeasureDirectoryRoom(const unsigned char* block, DirectoryRoom* room)
{
    const ArchiveHeader* header = DirectoryHeader(block);
    const ArchiveEntry* entries = DirectoryEntries(block);
    // Both bounds start at their opposite extremes and close in on the names. With two entries and
    // the lowest name at 72, slots is (72 - 24) / 16 = 3, so one slot is spare.
    uint32_t start = header->directorySize;
    uint32_t end = ZGF_HEADER_SIZE + header->entryCount * ZGF_ENTRY_SIZE;
    for (uint32_t i = 0; i < header->entryCount; i++) {
        uint32_t nameEnd = entries[i].name + (uint32_t)strlen(EntryName(block, &entries[i])) + 1;
        if (entries[i].name < start)
            start = entries[i].name;
        if (nameEnd > end)
            end = nameEnd;
    }
    if (header->entryCount == 0)
        start = end;   // nothing tells spare slots from spare name bytes: count them as name bytes
    room->nameAreaStart = start;
    room->slots = (start - ZGF_HEADER_SIZE) / ZGF_ENTRY_SIZE;
    room->spareNameBytes = header->directorySize - end;
}

// Returns 0 so that a failing check can report and return in one statement; a message longer than
// the buffer is cut but still terminated.
static int Broken(char* problem, size_t problemSize, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vsnprintf(problem, problemSize, format, args);
    va_end(args);
    return 0;
}

// A count of 0 passes, as when a directory has no spare slots.
static int AllZero(const unsigned char* bytes, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        if (bytes[i] != 0)
            return 0;
    }
    return 1;
}

static int ByNameOffset(const void* a, const void* b)
{
    uint32_t x = static_cast<const ArchiveEntry*>(a)->name;
    uint32_t y = static_cast<const ArchiveEntry*>(b)->name;
    // Compared rather than subtracted: the difference of two 32-bit offsets may not fit an int.
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Zero-size entries sort before the entry that shares their offset.
static int ByDataOffset(const void* a, const void* b)
{
    const ArchiveEntry* x = static_cast<const ArchiveEntry*>(a);
    const ArchiveEntry* y = static_cast<const ArchiveEntry*>(b);
    if (x->offset != y->offset)
        return x->offset < y->offset ? -1 : 1;
    // With sizes 0 and 10 both at offset 100, the empty entry must come first: the expected offset
    // stays 100, then becomes 110. The other way round, the empty entry would look like an
    // overlap.
    return x->size < y->size ? -1 : (x->size > y->size ? 1 : 0);
}

static int CheckNames(const unsigned char* block, ArchiveEntry* sorted, uint32_t count, char* problem,
                      size_t problemSize)
{
    const ArchiveHeader* header = DirectoryHeader(block);
    DirectoryRoom room;
    MeasureDirectoryRoom(block, &room);
    uint32_t tableEnd = ZGF_HEADER_SIZE + count * ZGF_ENTRY_SIZE;
    if ((room.nameAreaStart - ZGF_HEADER_SIZE) % ZGF_ENTRY_SIZE != 0)
        return Broken(problem, problemSize, "name area starts at %u, not at the end of a slot", room.nameAreaStart);
    // The subtraction cannot wrap: no name starts before the table's end, and without entries both
    // are 24.
    if (!AllZero(block + tableEnd, room.nameAreaStart - tableEnd))
        return Broken(problem, problemSize, "spare slots behind entry %u are not zero", count);

    qsort(sorted, count, sizeof(ArchiveEntry), ByNameOffset);
    uint32_t next = room.nameAreaStart;
    for (uint32_t i = 0; i < count; i++) {
        const char* name = EntryName(block, &sorted[i]);
        // Two entries that share one name offset fail here too, since next has already moved past
        // that name.
        if (sorted[i].name != next)
            return Broken(problem, problemSize, "name '%s' at %u is not packed behind the previous one (%u)", name,
                          sorted[i].name, next);
        if (name[0] == '\0' || strpbrk(name, "\\/:") != nullptr)
            return Broken(problem, problemSize, "name '%s' at %u is not a bare file name", name, sorted[i].name);
        next += (uint32_t)strlen(name) + 1;
    }
    if (!AllZero(block + next, header->directorySize - next))
        return Broken(problem, problemSize, "bytes behind the last name (%u to %u) are not zero", next,
                      header->directorySize);
    return 1;
}

static int CheckData(const unsigned char* block, ArchiveEntry* sorted, uint32_t count, uint64_t fileSize, char* problem,
                     size_t problemSize)
{
    qsort(sorted, count, sizeof(ArchiveEntry), ByDataOffset);
    // 64-bit, so that the sum of the sizes cannot wrap back to a matching offset.
    uint64_t next = DirectoryHeader(block)->directorySize;
    for (uint32_t i = 0; i < count; i++) {
        if (sorted[i].offset != next)
            return Broken(problem, problemSize, "data of '%s' at %u leaves a gap or overlaps (expected %llu)",
                          EntryName(block, &sorted[i]), sorted[i].offset, (unsigned long long)next);
        next += sorted[i].size;
    }
    // Without entries the file must end right behind its directory.
    if (next != fileSize)
        return Broken(problem, problemSize, "data end at %llu, the file at %llu", (unsigned long long)next,
                      (unsigned long long)fileSize);
    return 1;
}

int CheckArchiveRules(const unsigned char* block, uint64_t fileSize, char* problem, size_t problemSize)
{
    const ArchiveHeader* header = DirectoryHeader(block);
    const ArchiveEntry* entries = DirectoryEntries(block);
    uint32_t count = header->entryCount;
    if (header->totalSize != fileSize)
        return Broken(problem, problemSize, "totalSize %u differs from the file's length %llu", header->totalSize,
                      (unsigned long long)fileSize);
    for (uint32_t i = 1; i < count; i++) {
        // Only a strictly greater name fails, so neighbours that are equal or differ only in ASCII
        // case pass.
        if (CompareNames(EntryName(block, &entries[i - 1]), EntryName(block, &entries[i])) > 0)
            return Broken(problem, problemSize, "entry %u '%s' sorts after entry %u '%s'", i - 1,
                          EntryName(block, &entries[i - 1]), i, EntryName(block, &entries[i]));
    }

    // One record more than needed, because calloc of zero bytes may return null, and an empty
    // archive would then be reported as out of memory.
    ArchiveEntry* sorted = (ArchiveEntry*)calloc((size_t)count + 1, sizeof(ArchiveEntry));
    if (sorted == nullptr)
        return Broken(problem, problemSize, "out of memory for %u entries", count);
    // The copies keep their offsets into the block, so EntryName still resolves them after
    // sorting, while the block stays in name order.
    memcpy(sorted, entries, (size_t)count * sizeof(ArchiveEntry));
    int ok = CheckNames(block, sorted, count, problem, problemSize)
             && CheckData(block, sorted, count, fileSize, problem, problemSize);
    free(sorted);
    return ok;
}
