// Host builds only: what the system does on Windows for a transient file still open when the process ends.
// Defined by transient_file.cpp.
#ifndef TIDEWAR_TESTS_TWIN_OPEN_TRANSIENT_FILES_H
#define TIDEWAR_TESTS_TWIN_OPEN_TRANSIENT_FILES_H

// Closes and removes every transient file not yet committed or discarded.
void RemoveOpenTransientFiles(void);

#endif
