// The archive merge as the walk calls it: a queue row's file queued with its held handle once it has its name,
// and a rebuild row's merge of the queued files into an archive of the game directory. Any failure inside
// ends the process through FatalExit.
#ifndef TIDEWAR_ARCHIVE_ARCHIVE_MERGE_H
#define TIDEWAR_ARCHIVE_ARCHIVE_MERGE_H

#include "held_file.h"

// Queues a file written into the game directory; any directory part of fileName is dropped.
// Returns the stored path.
const char* FileProcessListPush(const char* fileName);

// Queues a file a queue row wrote and holds open: the rebuild merges the bytes of the held file, and only
// while its name still leads to it unchanged; else it ends the process with the read error, the archive
// untouched. A null held file queues the name as FileProcessListPush does.
const char* FileProcessListPushHeld(const char* fileName, const HeldFile* held);

// Merges every pending file into the archive of the game directory named by target (as a rebuild row gives
// it) and empties the FileProcessList; returns at once, changing nothing, when no file is pending. A target
// whose path does not fit ends the process before anything is searched or written.
void RebuildArchive(const char* target);

#endif
