// Temporary archives recorded for deletion by FatalExit.
#include "archive.h"

#include <stdlib.h>
#include <string.h>

static char sFirstPaths[CLEANUP_LIST_ROOM][PATH_SIZE];

CleanupList gCleanupList = {0, CLEANUP_LIST_ROOM, sFirstPaths};

void CleanupListAdd(const char* path)
{
    if (gCleanupList.count == gCleanupList.room) {
        // Past the first ten the list moves to the heap; a run has at most a few rebuilds.
        int room = gCleanupList.room * 2;
        char(*paths)[PATH_SIZE] = (char(*)[PATH_SIZE])calloc((size_t)room, PATH_SIZE);
        if (paths == nullptr)
            FatalExit(FATAL_TEMP_CREATE, "Can't create %s!\n", path);   // unrecorded, the file could outlive a failure
        memcpy(paths, gCleanupList.paths, (size_t)gCleanupList.count * PATH_SIZE);
        if (gCleanupList.paths != sFirstPaths)
            free(gCleanupList.paths);
        gCleanupList.paths = paths;
        gCleanupList.room = room;
    }
    char* slot = gCleanupList.paths[gCleanupList.count];
    strncpy(slot, path, PATH_SIZE - 1);
    slot[PATH_SIZE - 1] = '\0';
    gCleanupList.count++;
}
