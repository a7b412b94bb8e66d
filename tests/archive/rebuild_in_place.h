// The rebuild as the archive tests drive it: files queued by name where they lie in the game directory, and
// the new archive written beside the old one and put in its place at once, as the run's commit does later (a
// refused rename ends the process with the write error).
#ifndef TIDEWAR_TESTS_ARCHIVE_REBUILD_IN_PLACE_H
#define TIDEWAR_TESTS_ARCHIVE_REBUILD_IN_PLACE_H

#include "archive.h"
#include "game_path.h"

// Queues the game directory's files that fileName matches (any directory part dropped), read at their names
// by the rebuild; a name too long for the game directory is stored empty and matches nothing. Returns the
// stored path.
inline const char* QueueGameFile(const char* fileName)
{
    char fullPath[PATH_SIZE];
    MakeGamePath(fullPath, fileName);
    return FileProcessListPushPrepared(fullPath, nullptr);
}

inline void RebuildInPlace(const char* target)
{
    char archivePath[PATH_SIZE];
    TransientFile* rebuilt = RebuildArchive(target, nullptr, archivePath);
    if (rebuilt != nullptr && !TransientFileCommit(rebuilt, archivePath))
        FatalExit(FATAL_WRITE, "Write Error with %s!\n", archivePath);
}

#endif
