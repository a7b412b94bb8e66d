// The archive merge's own declarations: pending files, temporary-file cleanup, the steps of the rebuild
// and the fatal exit that ends the process on any failure inside it. The executor includes only
// archive_merge.h; this header is for the archive code itself and its tests.
#ifndef TIDEWAR_ARCHIVE_ARCHIVE_H
#define TIDEWAR_ARCHIVE_ARCHIVE_H

#include "archive_merge.h"
#include "boxes.h"
#include "file_search.h"
#include "files.h"
#include "printf_like.h"
#include "streams.h"
#include "transient_file.h"
#include "zgf_format.h"

#include <stdint.h>
#include <stdio.h>

enum {
    CLEANUP_LIST_ROOM = 10,   // paths the list holds before it grows
    COPY_BUFFER_SIZE = 8192
};

// Every way the archive code gives up, each ending the process with an exit code of its own
// (kFatalExitCodes[error]) and its own message, given where it is raised.
enum FatalError {
    FATAL_NAME_POOL_FULL,    // "No more space in string resource 0x%p! Falied on '%s'!\n": a name does not fit
    FATAL_NAME_POOL_ALLOC,   // "Can't alloc string resource of %d bytes!\n"
    FATAL_LIST_ALLOC,        // "Can't calloc FileProcessList header!\n"
    FATAL_HEADER_ALLOC,      // "Can't malloc file header!\n": the new archive's header block
    FATAL_TEMP_CREATE,       // "Can't create %s!\n": the temporary archive
    FATAL_WRITE,             // "Write Error with %s!\n": the temporary archive, or its rename into place
    FATAL_OPEN,              // "Can't open %s!\n": the archive
    FATAL_READ,              // "Read Error with %s!\n": the archive or a queued file
    FATAL_NOT_ZGF,           // "%s is not a valid ZGF file!\n"
    FATAL_ERRORS
};
extern const int kFatalExitCodes[FATAL_ERRORS];

// Reports the message in an ownerless error box captioned "Tidewar Update" after closing every stream
// and deleting every CleanupList path, then ends the process with the error's exit code.
[[noreturn]] void FatalExit(FatalError error, const char* format, ...) PRINTF_LIKE(2, 3);

// Files waiting to be merged into an archive: newest first, from gFileProcessList.
struct FileProcessList {
    char* path;                  // full path in the game directory; a search pattern for a name pushed alone
    FileProcessList* next;       // the node pushed before this one
    const TransientFile* file;   // the file the queue row prepared, read through its handle; null for a name
};

extern FileProcessList* gFileProcessList;

// Opens the archive at path, or the prepared new bytes of that archive when prepared is given, and loads
// its checked directory; ends the process with codes 14 to 16 (path in the message) when it cannot.
FILE* OpenArchiveOrPrepared(const char* path, const TransientFile* prepared, unsigned char** directory);

void FileProcessListFree(void);

// Temporary archives to delete when the process ends through FatalExit. Only ever grows.
struct CleanupList {
    int count;
    int room;
    char (*paths)[PATH_SIZE];
};

extern CleanupList gCleanupList;

void CleanupListAdd(const char* path);

// Opens the archive for binary reading and loads its directory block (checked, offsets resolved on
// use) into *directory, which the caller frees. Ends the process on any failure.
FILE* OpenArchive(const char* path, unsigned char** directory);

// Hands out consecutive pieces of a name area that it does not own.
struct StringResource {
    int32_t capacity;
    int32_t used;
    char* base;
    char* end;
    char* cursor;
};

StringResource* StringResourceCreate(int32_t capacity, char* regionStart);
char* StringResourceAdd(StringResource* pool, const char* name);

// A zero-filled directory block of 24 + 16 * slots + nameBytes bytes with its header filled in;
// *pool receives the StringResource over its name area.
unsigned char* NewArchiveHeader(uint32_t slots, uint32_t nameBytes, StringResource** pool);

// Removes the leftovers of earlier runs at base.tmp, base.000, ... up to the first free name: each a regular
// file of the game folder with one link, checked on its handle and removed through it (files.h); anything
// else at a name stays and is gone around.
void RemoveLeftoverTempArchives(const char* archivePath);

// Fills tempPath with the first of base.tmp, base.000, base.001, ... beside the archive that does not
// exist, from the candidate *number on (0 is base.tmp, 1 base.000 and so on), and returns it; *number is
// left past the one chosen. A candidate too long for a path ends the process.
char* ChooseTempNameFrom(const char* archivePath, unsigned* number, char tempPath[PATH_SIZE]);

// Creates the temporary archive at the first name of ChooseTempNameFrom's order that is free, fills tempPath
// with it and reserves the directory's room with the block as placeholder. A name that something holds
// though the search does not list it (a dangling link) is passed over as well, never opened. The file is
// transient: the system removes it if the process ends before the rebuild keeps it.
TransientFile* CreateTempArchiveBeside(const char* archivePath, const unsigned char* block, char tempPath[PATH_SIZE]);

// What a copy came to: it stops as soon as a chunk is not read or written whole.
enum CopyResult { COPY_DONE = 1, COPY_READ_FAILED = 0, COPY_WRITE_FAILED = -1 };

// Copies count bytes through the one copy buffer.
CopyResult CopyStreamBytes(FILE* source, TransientFile* destination, uint32_t count);

// The old directory's entries ordered by name and, among equal names, by directory position.
struct NameIndexRow {
    const char* name;
    uint32_t entry;
};

// Null when there is no memory for it; DropReplacedEntry then walks the directory, with the same result.
NameIndexRow* BuildNameIndex(const unsigned char* block);

// Drops the first live old entry, in directory order, whose name equals name ignoring ASCII case.
void DropReplacedEntry(unsigned char* block, const NameIndexRow* index, const char* name);

// One pending file as the search found it, with the node whose path matched it.
struct PendingMatch {
    const FileProcessList* node;
    FileSearchRecord found;
};

// A window of the old archive's bytes through which its entries are carried over: one read fills it
// with neighbours in the file, in the direction the directory walks them.
enum { CARRY_WINDOW_SIZE = 1 << 20 };

struct CarryWindow {
    FILE* stream;
    unsigned char* bytes;   // CARRY_WINDOW_SIZE bytes while open; null when they could not be had
    uint64_t start;         // file offset of the window's first byte
    uint32_t length;        // bytes held
    int failed;             // a read failed or came up short
};

// Allocates the window's bytes for reading stream; CarryWindowClose frees them.
void CarryWindowOpen(CarryWindow* window, FILE* stream);
void CarryWindowClose(CarryWindow* window);

// The size bytes at offset, from the window (filled anew when they lie outside it, running forward from
// offset, or backward from its end when backwards is set). Null when they do not fit the window or the
// window has no bytes, or when the read failed (failed set).
const unsigned char* CarryWindowFetch(CarryWindow* window, uint64_t offset, uint32_t size, int backwards);

#endif
