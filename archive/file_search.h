// The file search of the archive code: matches of a pattern with their attributes, 32-bit size and
// last-write time in seconds since 1970.
#ifndef TIDEWAR_ARCHIVE_FILE_SEARCH_H
#define TIDEWAR_ARCHIVE_FILE_SEARCH_H

#include <stdint.h>

enum { SEARCH_ATTRIBUTE_DIRECTORY = 0x10 };

struct FileSearchRecord {
    uint32_t attributes;
    int32_t time;
    uint32_t size;             // low 32 bits
    char name[260];            // bare name as the file system spells it
};

// Starts a search; 0 when nothing matches. *search is passed to the next two routines.
int FileSearchFirst(const char* pattern, void** search, FileSearchRecord* record);
int FileSearchNext(void* search, FileSearchRecord* record);
void FileSearchClose(void* search);

#endif
