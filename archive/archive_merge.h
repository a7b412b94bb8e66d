// The archive merge as the walk calls it: a queue row's prepared file queued with its path, and a rebuild
// row's merge of the queued files into a new archive beside one of the game directory. Any failure inside ends the process through FatalExit.
#ifndef TIDEWAR_ARCHIVE_ARCHIVE_MERGE_H
#define TIDEWAR_ARCHIVE_ARCHIVE_MERGE_H

#include "path_buffer.h"
#include "transient_file.h"

// Queues the file a queue row prepared, not yet at its name: path is its target's full path, made once by
// its row, and the rebuild merges the bytes of the prepared file through its handle, only while nothing has
// changed them since their seal; else it ends the process with the read error, the archive untouched.
// With file null, path is a pattern whose matching regular files are merged from their names. Returns the
// stored path.
const char* FileProcessListPushPrepared(const char* path, const TransientFile* file);

// 1 when a node of the FileProcessList refers to the prepared file.
int FileProcessListRefersTo(const TransientFile* file);

// Merges every pending file into the archive of the game directory named by target (as a rebuild row gives
// it), writing the new archive beside it, and empties the FileProcessList. The new archive is sealed and
// returned, not put in place: the caller commits it (archivePath gets the archive's full path). prepared:
// the new bytes of that archive that an earlier row of the run prepared, read in place of the file at its
// name; null when there are none. Returns null at once, changing nothing, when no file is pending. A target
// whose path does not fit ends the process before anything is searched or written.
TransientFile* RebuildArchive(const char* target, const TransientFile* prepared, char archivePath[PATH_SIZE]);

#endif
