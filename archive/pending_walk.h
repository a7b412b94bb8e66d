// The one matching rule of the pending files, shared by the count before a rebuild and the merge itself.
#ifndef TIDEWAR_ARCHIVE_PENDING_WALK_H
#define TIDEWAR_ARCHIVE_PENDING_WALK_H

#include "archive.h"

typedef void (*PendingFileVisit)(void* context, const FileProcessList* node, const FileSearchRecord* found);

// Calls visit for every match of every node's path that is not a directory: newest node first, and within
// a node in the order the search reports the matches.
void FileProcessListWalk(PendingFileVisit visit, void* context);

#endif
