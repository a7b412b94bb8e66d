// The file search: the matches of a pattern whose last component may hold '*' and '?'. Implemented by
// win32/file_search.cpp and, for host builds, the host twin (tests/twin/file_search.cpp).
#ifndef TIDEWAR_PLATFORM_FILE_SEARCH_H
#define TIDEWAR_PLATFORM_FILE_SEARCH_H

#include "path_buffer.h"

#include <stdint.h>

enum { SEARCH_ATTRIBUTE_DIRECTORY = 0x10 };

struct FileSearchRecord {
    uint32_t attributes;    // SEARCH_ATTRIBUTE_DIRECTORY for a directory
    int32_t time;           // last-write time, seconds since 1970
    uint32_t size;          // low 32 bits
    char name[PATH_SIZE];   // bare name as the file system spells it
};

// Starts a search; 0 when nothing matches. *search is passed to the next two routines.
int FileSearchFirst(const char* pattern, void** search, FileSearchRecord* record);
int FileSearchNext(void* search, FileSearchRecord* record);
void FileSearchClose(void* search);

#endif
