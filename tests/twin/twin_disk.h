// Host builds only: what a power cut could keep and lose, as the twin's calls went. A file's bytes are on
// the disk once it was flushed and not written since; a change of a folder's entries (a creation, a
// rename, a delete) once the folder was flushed after it; a registry value at once (each registry row
// flushes its key). The power-cut sweep replays the journal of a clean walk to every moment of it.
// Defined by twin_disk.cpp; the twin's routines note their events.
#ifndef TIDEWAR_TESTS_TWIN_TWIN_DISK_H
#define TIDEWAR_TESTS_TWIN_TWIN_DISK_H

#include <stdint.h>
#include <string>
#include <vector>

enum TwinDiskKind {
    TWIN_DISK_CREATE,         // path: the new file's name
    TWIN_DISK_WRITE,          // the file's bytes changed
    TWIN_DISK_FLUSH,          // bytes: the file's bytes as flushed
    TWIN_DISK_RENAME,         // path: the file's new name (whatever was there goes)
    TWIN_DISK_UNLINK,         // path: the name removed
    TWIN_DISK_FOLDER_FLUSH,   // path: the folder, ending in '/'
    TWIN_DISK_REGISTRY        // file: the root key; path: "<key>\n<value name>"; bytes: the data (REG_BINARY)
};

struct TwinDiskEvent {
    TwinDiskKind kind;
    uint64_t call;   // TwinCallCount() when it happened
    uint64_t file;   // the file's inode, for its own events
    std::string path;
    std::string bytes;
};

// Notes the events from now on into journal; null stops.
void TwinRecordDisk(std::vector<TwinDiskEvent>* journal);

// For the twin's routines: an event of the open file descriptor (create, write, flush: the bytes are read
// from it; rename: path is the new name), of a name (unlink, folder flush), or of a registry value.
void TwinDiskNoteFile(TwinDiskKind kind, int descriptor, const char* path);
void TwinDiskNoteName(TwinDiskKind kind, const char* path);
void TwinDiskNoteRegistry(uint64_t root, const char* subKey, const char* valueName, const void* data, uint32_t size);

#endif
