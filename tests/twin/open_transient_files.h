// Host builds only: what the system does on Windows for a transient file still open when the process ends.
// Defined by posix/transient_file.cpp.
#ifndef TIDEWAR_PLATFORM_POSIX_OPEN_TRANSIENT_FILES_H
#define TIDEWAR_PLATFORM_POSIX_OPEN_TRANSIENT_FILES_H

// Closes and removes every transient file not yet committed or discarded.
void RemoveOpenTransientFiles(void);

#endif
