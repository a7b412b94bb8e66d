// Transient files: written beside their final place; the system removes one whenever the process ends (a
// kill, a crash, a fatal exit) until it is committed, so an interrupted run leaves nothing. A transient
// file owns its path and is known to its writers only through these calls. Implemented by
// win32/transient_file.cpp and, for host builds, posix/transient_file.cpp.
#ifndef TIDEWAR_PLATFORM_TRANSIENT_FILE_H
#define TIDEWAR_PLATFORM_TRANSIENT_FILE_H

#include <stddef.h>
#include <stdint.h>

typedef struct TransientFile TransientFile;

// Creates the file at path (emptying one of that name), marked for removal, with a write buffer of
// bufferSize bytes (0: the default one). Null when it cannot be created.
TransientFile* TransientFileCreate(const char* path, size_t bufferSize);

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

// Gives a sealed file the name targetPath in one step, replacing what is there, closes and frees it. Its
// removal is called off just before the rename, on the still open file, so that the instant in which a
// kill would leave it behind is as short as the system allows. 0 when it failed: the file is then removed.
int TransientFileCommit(TransientFile* file, const char* targetPath);

// Closes the file, removes it and frees it; a null file is passed over.
void TransientFileDiscard(TransientFile* file);

#endif
