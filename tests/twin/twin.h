// The host twin's controls: a stand-in of platform/'s edge for host tests and fuzzers, which never ships.
// A host test includes this one header to drive it: the call count and a planned fault at any call, the
// record file of what a player would see, the folders that stand for the registry and the resources,
// Notepad's presence, and a return from a fatal exit.
#ifndef TIDEWAR_TESTS_TWIN_TWIN_H
#define TIDEWAR_TESTS_TWIN_TWIN_H

#include "registry.h"

#include <stdint.h>
#include <string>
#include <vector>

// ---- calls and faults ----
// Every call made to the twin is counted, and one of them can be made to fail, or to end the process there
// as a kill would, so that a test can try a fault at every call of a whole run.

// What a call does; only the kinds after TWIN_CALL_OTHER can be made to fail.
enum TwinCallKind {
    TWIN_CALL_OTHER,   // searches, opens, reads, creates, hashes, boxes and the like: counted, never failed
    TWIN_CALL_WRITE,
    TWIN_CALL_FLUSH,
    TWIN_CALL_SIZE,
    TWIN_CALL_RENAME,
    TWIN_CALL_DELETE,
    TWIN_CALL_REGISTRY_WRITE,
    TWIN_CALL_KINDS
};

enum TwinFaultMode {
    TWIN_FAULT_NONE,
    TWIN_FAULT_ONCE,           // the planned call fails, the ones after it do not
    TWIN_FAULT_FROM_THEN_ON,   // the planned call and every failable one after it fail
    TWIN_FAULT_END_PROCESS     // the process ends at the planned call, before it is carried out, as killed
};

// Counts calls from 0 again and plans a fault at call number `call` (counted from 1).
void TwinPlanFault(TwinFaultMode mode, uint64_t call);

// Calls counted since the last plan (or the process start).
uint64_t TwinCallCount(void);

// The kind of each counted call, in order, when recording was asked for (null otherwise); kinds[i] is
// call i + 1. Recording is for the reference run that a sweep then tries call by call.
void TwinRecordCallKinds(unsigned char* kinds, uint64_t room);

// ---- records ----
// What the twin shows a player or starts for one (boxes, log lines, Notepad) is written at once as one line
// to a record file, so that a test reads it back even after the process that wrote it was killed:
// "box <type> <owned> <text>", "fatal <exit code> <text>", "log <line>", "notepad <path>".

// Records go to this open descriptor from now on; -1 (the start): nowhere.
void TwinRecordTo(int descriptor);

// Writes "<kind> <text>\n" with every newline of text written as "\n" and every backslash as "\\"; 0 when
// there is no record file.
int TwinRecord(const char* kind, const char* text);

// ---- the registry ----
// A folder in which a key is a directory, <folder>/<root in hexadecimal>/<subkey, '\' read as '/'>, and a
// value a file of the key's directory named after it, holding its type (4 bytes, little-endian) and then
// its data. Kept in files so that a test sees what a child process wrote before it was killed.

void TwinUseRegistryFolder(const char* folder);

// Creates the key and the keys above it; 1 when it exists afterwards.
int TwinCreateRegistryKey(RegistryRoot root, const char* subKey);
// Stores a value of any type in an existing key; 1 on success.
int TwinSetRegistryValue(RegistryRoot root, const char* subKey, const char* valueName, uint32_t type, const void* data,
                         uint32_t size);
// A value's type, and its data when it fits in room bytes (*size: its length); 0 when it is not there or
// does not fit.
int TwinGetRegistryValue(RegistryRoot root, const char* subKey, const char* valueName, uint32_t* type, void* data,
                         uint32_t room, uint32_t* size);

// ---- what reaches the disk ----
// What a power cut could keep and lose, as the twin's calls went. A file's bytes are on the disk once it
// was flushed and not written since; a change of a folder's entries (a creation, a rename, a delete) once
// the folder was flushed after it; a registry value at once (each registry row flushes its key). The
// power-cut sweep replays the journal of a clean walk to every moment of it.

enum TwinDiskKind {
    TWIN_DISK_CREATE,         // path: the new file's name
    TWIN_DISK_WRITE,          // the file's bytes changed
    TWIN_DISK_FLUSH,          // bytes: the file's bytes as flushed
    TWIN_DISK_RENAME,         // path: the file's new name (whatever was there goes)
    TWIN_DISK_UNLINK,         // path: the name removed
    TWIN_DISK_FOLDER_FLUSH,   // path: the folder, ending in '/'
    TWIN_DISK_REGISTRY        // file: the root key; path: "<key>\n<value name>"; type and bytes: the value
};

struct TwinDiskEvent {
    TwinDiskKind kind;
    uint64_t call;   // TwinCallCount() when it happened
    uint64_t file;   // the file's inode, for its own events
    uint32_t type;   // a registry value's
    std::string path;
    std::string bytes;
};

// Notes the events from now on into journal; null stops.
void TwinRecordDisk(std::vector<TwinDiskEvent>* journal);

// ---- the window ----

// How often the walk and the rebuild checked on the window (window_queue.h) since the process started, so
// that a test can tell a long loop that never does. The checks are no calls of the count above.
uint64_t TwinWindowChecks(void);

// ---- resources, Notepad, the fatal exit ----

// Where the program's resources are found, one file a resource at <folder>/<type>/<number>.
void TwinUseResourceFolder(const char* folder);

// Whether Notepad can be found (at the start: it can); its start is recorded and it ends at once.
void TwinNotepadIsThere(int there);

// A handler that the fatal exit calls in place of ending the process, so that a fuzzer can drive the
// archive code's fatal paths within one process. The handler must not return (longjmp).
typedef void (*TwinFatalExitHandler)(int exitCode, const char* text);
void TwinSetFatalExitHandler(TwinFatalExitHandler handler);

#endif
