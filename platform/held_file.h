// A file the run has written and holds open until it is done with it (a queued file, from its queue row to
// its delete row): no other program may write, rename or delete it meanwhile, and its bytes are read through
// the held handle, never through its name. Made by TransientFileCommitHeld (transient_file.h). Implemented
// by win32/held_file.cpp and, for host builds, the host twin (tests/twin/held_file.cpp).
#ifndef TIDEWAR_PLATFORM_HELD_FILE_H
#define TIDEWAR_PLATFORM_HELD_FILE_H

#include <stdio.h>

typedef struct HeldFile HeldFile;

// The path it was given when it was committed.
const char* HeldFilePath(const HeldFile* held);

// 1 when its bytes and its metadata have not changed since it was held (under Wine a program outside it
// could still write to it).
int HeldFileUnchanged(const HeldFile* held);

// 1 when its path still leads to it, a regular file of the game folder with one link, unchanged.
int HeldFileIsAtItsName(const HeldFile* held);

// A binary reading stream of its bytes from the first, through the held handle; null on failure. Closed by
// StreamClose or a fatal exit's CloseAllStreams.
FILE* HeldFileRead(const HeldFile* held);

// Deletes it through its handle when its path still leads to it (else only lets it go), and frees it.
void HeldFileDelete(HeldFile* held);

// Lets it go, the file staying as it is, and frees it.
void HeldFileRelease(HeldFile* held);

#endif
