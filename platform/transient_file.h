// Transient files: written beside their final place; the system removes one whenever the process ends (a
// kill, a crash, a fatal exit) until it is committed, so an interrupted run leaves nothing. A transient
// file owns its path and is known to its writers only through these calls. Implemented by
// win32/transient_file.cpp and, for host builds, the host twin (tests/twin/transient_file.cpp).
#ifndef TIDEWAR_PLATFORM_TRANSIENT_FILE_H
#define TIDEWAR_PLATFORM_TRANSIENT_FILE_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

typedef struct TransientFile TransientFile;

// Creates the file new at path, marked for removal, with a write buffer of bufferSize bytes (0: the default
// one). Whatever is already at path (a file, a directory, a link, a dangling one included) is never opened:
// the file is then not created. Null when it cannot be created; *taken (when given) is then set when
// something holds the name, so that the caller may take another.
TransientFile* TransientFileCreateNew(const char* path, size_t bufferSize, int* taken);

// Appends count bytes; 0 when they were not all taken. A failed write also fails the seal.
int TransientFileWrite(TransientFile* file, const void* bytes, size_t count);

// Writes count bytes at offset from the file's start and goes on writing after them; 0 on failure.
int TransientFileWriteAt(TransientFile* file, uint64_t offset, const void* bytes, size_t count);

// Starts bringing what has been written so far to the disk in the background and returns at once, so that
// the seal of a large file has little left to wait for. Only a head start: the seal still flushes it all.
// Writers call it once per TRANSIENT_FLUSH_AHEAD_STEP bytes written.
void TransientFileFlushAhead(TransientFile* file);
enum { TRANSIENT_FLUSH_AHEAD_STEP = 16 << 20 };

// Brings every written byte to the disk and checks that the file holds exactly expectedSize bytes: the
// writes, the stream's flush and the system's flush must all have succeeded. 0 otherwise.
int TransientFileSeal(TransientFile* file, uint64_t expectedSize);

// The seal's checks without its flush: every written byte is handed to the system and the size checked (0
// when a write failed or the size differs, as the seal). The flush is left to TransientFileFlushAhead,
// which starts it in the background so that it overlaps the caller's next work, or else to the commit,
// which waits for it in any case: the file still reaches the disk before it takes its name.
int TransientFileSealAhead(TransientFile* file, uint64_t expectedSize);

// Waits until a file sealed ahead is on the disk, flushing it now when its flush has not begun, so that
// its commit has nothing left to wait for; 0 when the flush failed (the file cannot take its name then).
int TransientFileSettle(TransientFile* file);

// A binary reading stream of the file's bytes from the first, through its own handle (never its name): a
// later row of the run reads what an earlier row prepared. Null on failure. Closed by StreamClose or a
// fatal exit's CloseAllStreams.
FILE* TransientFileRead(const TransientFile* file);

// The sealed file's size and last-write time (seconds since 1970), from its handle; 0 on failure.
int TransientFileFacts(const TransientFile* file, uint32_t* size, int32_t* writeTime);

// 1 when the sealed file's bytes and metadata have not changed since its seal (under Wine a program
// outside it could still write to it).
int TransientFileUnchanged(const TransientFile* file);

// The seal's checks, and no flush asked for: for a file whose bytes reach the disk some other way before
// anything depends on them (a queued file, merged into an archive that is flushed before it takes its
// name, and discarded at the commit), and that every rerun writes again. Should it take its name after all,
// its commit (or TransientFileSettle) makes the flush first.
int TransientFileSealUnflushed(TransientFile* file, uint64_t expectedSize);

// Gives a sealed file the name targetPath in one step, replacing what is there, closes and frees it. Its
// removal is called off just before the rename, on the still open file, so that the instant in which a
// kill would leave it behind is as short as the system allows. The rename is made through the open file
// and replaces a link at targetPath itself, and a read-only target is cleared first. 0 when it failed, or
// when the file's own name no longer led to it: the file is then removed.
int TransientFileCommit(TransientFile* file, const char* targetPath);

// Closes the file, removes it and frees it; a null file is passed over.
void TransientFileDiscard(TransientFile* file);

#endif
