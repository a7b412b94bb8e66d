// A file written beside the place it is meant for. Until it is kept, the system removes it whenever the
// process ends, however it ends (a kill, a crash, a fatal exit), so an interrupted run leaves nothing behind.
#ifndef TIDEWAR_APP_TRANSIENT_FILE_H
#define TIDEWAR_APP_TRANSIENT_FILE_H

#include <windows.h>
#include <stdint.h>
#include <stdio.h>

struct TransientFile {
    FILE* stream;     // binary writing; owns handle, so closing the stream closes both
    HANDLE handle;
};

// Creates the file (emptying one of that name) with its delete disposition set. 0 when it cannot be created.
int TransientFileCreate(const char* path, TransientFile* file);

// Brings every written byte to the disk and checks that the file holds exactly expectedSize bytes: the
// stream's writes, its flush and the system's flush must all have succeeded. 0 otherwise.
int TransientFileSeal(TransientFile* file, uint64_t expectedSize);

// Gives a sealed file the name targetPath in one step, replacing what is there, and closes it. Its removal
// is called off just before the rename, on the still open file, so that the instant in which a kill would
// leave it behind is as short as the system allows. 0 when it failed: the file is then removed.
int TransientFileCommit(TransientFile* file, const char* path, const char* targetPath);

// Closes the file, which the system then removes; removes it by name as well where it was already kept.
void TransientFileDiscard(TransientFile* file, const char* path);

#endif
