// The layout of ZGF archives and the checks and name order that every reader and writer of them
// shares. Portable: the utility, the zgf tool, the tests and the fuzzer all build it.
#ifndef TIDEWAR_ARCHIVE_ZGF_FORMAT_H
#define TIDEWAR_ARCHIVE_ZGF_FORMAT_H

#include "path_buffer.h"

#include <stddef.h>
#include <stdint.h>

// An archive is one directory block (header, entry table, name area) followed by the entries' data.
// All fields are 32-bit little-endian; offsets count from the start of the file.
enum {
    ZGF_HEADER_SIZE = 24,
    ZGF_ENTRY_SIZE = 16,
    ZGF_VERSION = 0x00010001,
    ZGF_NAME_MAX = PATH_SIZE - 1   // the longest name a file search reports: a path buffer's, terminator aside
};

extern const char kZgfMagic[4];   // "ZGFs", not terminated

// At offset 0.
struct ArchiveHeader {
    char magic[4];            // "ZGFs"
    uint32_t version;         // ZGF_VERSION
    uint32_t totalSize;       // length of the file
    uint32_t entryCount;      // entries in use
    uint32_t directorySize;   // header, entry table and name area; offset of the first data byte
    uint32_t entries;         // offset of the entry table, always 24
};

// entryCount of these follow one another from offset `entries`.
struct ArchiveEntry {
    uint32_t name;   // offset of the name within the directory block; 0 marks a dropped entry
    uint32_t size;
    uint32_t time;     // last-write time, seconds since 1970 (signed)
    uint32_t offset;   // offset of the data in the file
};

// A directory lives in memory as one zero-filled block mirroring the first directorySize bytes of its
// file. Addresses do not fit the 32-bit fields on every build, so the block keeps the file's offsets and
// names are resolved on use; no valid name lies at offset 0 (the header is there), so a `name` of 0 is
// free to mark an entry dropped by a rebuild.
// The block is never converted: DirectoryEntries and EntryName find the entry table and each name from
// their offsets on every use, so OpenArchive hands the block over as read, and a rebuild stores each new
// name as its offset at once and writes the block as it is.

// Outcome of checking a header or a directory.
enum {
    ZGF_CHECK_OK = 0,
    ZGF_CHECK_SHORT,    // the file is too short for what its header claims
    ZGF_CHECK_INVALID   // not a ZGF archive, or a directory that cannot be trusted
};

// Checks the 24 header bytes against the file's length: magic, version, a directorySize of at least
// the header that the file can hold, and entries 24. Nothing may be allocated from a header that fails.
int CheckArchiveHeader(const ArchiveHeader* header, uint64_t fileSize);

// Checks a loaded directory block (whose header passed CheckArchiveHeader): the entry table inside the
// block, every name inside the name area behind the table, terminated there and at most ZGF_NAME_MAX
// characters, every entry's data inside the file.
int CheckDirectory(const unsigned char* block, uint64_t fileSize);

ArchiveHeader* DirectoryHeader(unsigned char* block);
ArchiveEntry* DirectoryEntries(unsigned char* block);
const ArchiveHeader* DirectoryHeader(const unsigned char* block);
const ArchiveEntry* DirectoryEntries(const unsigned char* block);

// The entry's name inside the block, or null for a dropped entry.
const char* EntryName(const unsigned char* block, const ArchiveEntry* entry);

// Sum over the entries in use that are not dropped of the name's length plus its terminator.
uint32_t LiveNameBytes(const unsigned char* block);

// Name order: unsigned bytes with only 'A' to 'Z' folded to lower case; a name that ends first sorts
// first. Negative, zero or positive as a sorts before, equal to or after b.
int CompareNames(const char* a, const char* b);

// qsort comparison of two ArchiveEntry records of the block being sorted by SortDirectoryEntries.
int CompareEntryNames(const void* a, const void* b);

// Sorts entries 0 to entryCount - 1 of the block with qsort and CompareEntryNames (unstable).
void SortDirectoryEntries(unsigned char* block);

// The rules that every archive the utility writes follows, on a block that passed CheckDirectory:
// totalSize is the file's length, spare slots are zero, names are bare and packed from the end of the
// slots with only zero bytes behind the last, data run without gaps from directorySize, entries are in
// name order. Returns 1 when all hold; otherwise 0 with the first broken rule in problem.
int CheckArchiveRules(const unsigned char* block, uint64_t fileSize, char* problem, size_t problemSize);

// How a checked directory uses its room: the slots of the entry table (entryCount when no name tells
// otherwise) and the name area's bytes behind the last name.
struct DirectoryRoom {
    uint32_t slots;
    uint32_t nameAreaStart;
    uint32_t spareNameBytes;
};

void MeasureDirectoryRoom(const unsigned char* block, DirectoryRoom* room);

#endif
