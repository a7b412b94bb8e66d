/*
 * Runs one search on the path and closes it, matched or not.
 */
#include "path_exists.h"
#include "file_search.h"

int PathExists(const char* path)
{
    void* search;
    FileSearchRecord found;
    int exists = FileSearchFirst(path, &search, &found);
    FileSearchClose(search);
    return exists;
}
