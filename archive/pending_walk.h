// The one search of the pending files: every match of every queued path, which a rebuild both counts and merges,
// so that a file that appears or goes meanwhile cannot overflow the new directory.
#ifndef TIDEWAR_ARCHIVE_PENDING_WALK_H
#define TIDEWAR_ARCHIVE_PENDING_WALK_H

#include "archive.h"

typedef void (*PendingFileVisit)(void* context, const FileProcessList* node, const FileSearchRecord* found);

// Calls visit for every match of every node's path that is not a directory: newest node first, and within
// a node in the order the search reports the matches.
void FileProcessListWalk(PendingFileVisit visit, void* context);

#endif
