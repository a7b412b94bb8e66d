// What the host twin's own files share and no test includes (tests drive the twin through twin.h).
#ifndef TIDEWAR_TESTS_TWIN_TWIN_INSIDE_H
#define TIDEWAR_TESTS_TWIN_TWIN_INSIDE_H

#include "twin.h"

// Counts one call of this kind; 1 when the plan makes it fail. At a planned end, does what the system does
// when a process is killed (its transient files go) and ends the process with SIGKILL. Every stand-in asks
// it first.
int TwinCallFails(TwinCallKind kind);

// What the system does on Windows for a transient file still open when the process ends: closes and
// removes every transient file not yet committed or discarded (transient_file.cpp).
void RemoveOpenTransientFiles(void);

// Notes an event of what reaches the disk (twin.h) while a journal is kept: of the open file descriptor
// (create, write, flush: the bytes are read from it; rename: path is the new name), of a name (unlink,
// folder flush), or of a registry value.
void TwinDiskNoteFile(TwinDiskKind kind, int descriptor, const char* path);
void TwinDiskNoteName(TwinDiskKind kind, const char* path);
void TwinDiskNoteRegistry(uint64_t root, const char* subKey, const char* valueName, uint32_t type, const void* data,
                          uint32_t size);

// Removes the name path while it leads to the file open as descriptor (a link there is not followed), and
// 1 only when that file has no name left afterwards: the nearest POSIX has to a removal through the open
// file (files.cpp).
int RemoveNameOf(int descriptor, const char* path);
// Whether path (not followed if a link) leads to the file open as descriptor.
int NameLeadsTo(int descriptor, const char* path);

#endif
