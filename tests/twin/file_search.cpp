// Stand-in of file_search.h for host tests: the last component of the pattern is matched as Windows
// matches it, '*' and '?' and the case of letters ignored.
#include "file_search.h"
#include "twin_inside.h"
#include "path_split.h"

#include <dirent.h>
#include <fnmatch.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

// Walks a directory with readdir and turns each matching entry into a search record.
// FileSearchFirst splits the pattern, opens the folder and returns the first match; FileSearchNext
// goes on from the same directory stream, so the state must live until FileSearchClose frees it.
struct PosixSearch {
    DIR* directory;
    char folder[PATH_SIZE];   // the pattern's directory part, with its separator
    char pattern[PATH_SIZE];
};

static int NextMatch(PosixSearch* search, FileSearchRecord* record)
{
    for (struct dirent* entry = readdir(search->directory); entry != nullptr; entry = readdir(search->directory)) {
        // Without FNM_PERIOD a leading dot is matched too, so "*" also returns "." and "..".
        if (fnmatch(search->pattern, entry->d_name, FNM_CASEFOLD) != 0)
            continue;
        char path[2 * PATH_SIZE];
        snprintf(path, sizeof path, "%s%s", search->folder, entry->d_name);
        struct stat info;
        // stat follows links, so a dangling link is skipped, as is a name too long for the record.
        if (stat(path, &info) != 0 || strlen(entry->d_name) >= sizeof record->name)
            continue;
        memset(record, 0, sizeof *record);
        record->attributes = S_ISDIR(info.st_mode) ? SEARCH_ATTRIBUTE_DIRECTORY : 0;
        record->time = (int32_t)info.st_mtime;
        record->size = (uint32_t)info.st_size;
        memcpy(record->name, entry->d_name, strlen(entry->d_name) + 1);
        return 1;
    }
    return 0;
}

// Returns 0 both for no match and for failure. *search may be set even then, so the caller closes
// it either way; closing null does nothing.
int FileSearchFirst(const char* pattern, void** search, FileSearchRecord* record)
{
    TwinCallFails(TWIN_CALL_OTHER);
    *search = nullptr;
    size_t folderLength = PathDirectoryLength(pattern);
    if (folderLength >= PATH_SIZE || strlen(pattern) - folderLength >= PATH_SIZE)
        return 0;
    PosixSearch* state = (PosixSearch*)calloc(1, sizeof(PosixSearch));
    if (state == nullptr)
        return 0;
    memcpy(state->folder, pattern, folderLength);
    strcpy(state->pattern, pattern + folderLength);
    state->directory = opendir(folderLength ? state->folder : ".");
    *search = state;
    return state->directory != nullptr && NextMatch(state, record);
}

int FileSearchNext(void* search, FileSearchRecord* record)
{
    PosixSearch* state = (PosixSearch*)search;
    return state != nullptr && state->directory != nullptr && NextMatch(state, record);
}

void FileSearchClose(void* search)
{
    PosixSearch* state = (PosixSearch*)search;
    if (state == nullptr)
        return;
    if (state->directory != nullptr)
        closedir(state->directory);
    free(state);
}
