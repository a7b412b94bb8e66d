// The rebuild as the archive tests drive it: the new archive written beside the old one and put in its place
// at once, as the run's commit does later (a refused rename ends the process with the write error).
#ifndef TIDEWAR_TESTS_ARCHIVE_REBUILD_IN_PLACE_H
#define TIDEWAR_TESTS_ARCHIVE_REBUILD_IN_PLACE_H

#include "archive.h"

inline void RebuildInPlace(const char* target)
{
    char archivePath[PATH_SIZE];
    TransientFile* rebuilt = RebuildArchive(target, nullptr, archivePath);
    if (rebuilt != nullptr && !TransientFileCommit(rebuilt, archivePath))
        FatalExit(FATAL_WRITE, "Write Error with %s!\n", archivePath);
}

#endif
