// One walk of an edition's action table on the host, over the POSIX twin: a scratch installation (game
// folder, registry folder and record file), the old release laid out in it, the walk itself, and what
// the twin recorded of it (boxes, log lines, Notepad, the fatal box).
#ifndef TIDEWAR_TESTS_ACTIONS_HOST_HOST_WALK_H
#define TIDEWAR_TESTS_ACTIONS_HOST_HOST_WALK_H

#include "game_state.h"

#include <stdint.h>
#include <string>
#include <vector>

extern const char kPublisherKey[];   // below HKEY_LOCAL_MACHINE

struct HostInstall {
    std::string root;       // with a trailing '/'
    std::string game;       // root + "Game/"
    std::string registry;   // root + "registry"
    int records;            // the twin's record file, open for reading and writing
};

// Makes a fresh installation under /dev/shm (or /tmp where it is small) and points the twin at it:
// the game directory, the registry, the resources of this build and the record file.
HostInstall MakeHostInstall(const char* name);
void RemoveHostInstall(HostInstall* install);

// Lays out an installation (OldInstallation of game_state.h, say) with the publisher's key without values.
void LayOutInstallation(const HostInstall& install, const FolderFiles& files);

// The registry values of the publisher's key, name -> type and data as "<type>:<data>".
std::map<std::string, std::string> PublisherValues(const HostInstall& install);

// Empties the record file, the pending and cleanup lists, and walks the edition's table for the release.
// 1 when the walk reached the table's end.
int WalkRelease(const HostInstall& install, const char* version);

struct WalkRecords {
    int completed;                      // the walk reached the table's end (RecordWalkEnd)
    std::vector<std::string> boxes;     // "<type hex> <owned> <text>"
    std::vector<std::string> log;       // each line
    std::vector<std::string> notepad;   // the path Notepad was started on
    std::vector<std::string> fatal;     // "<exit code> <text>"
};

WalkRecords ReadRecords(const HostInstall& install);

// Records how the walk ended, for a test that reads the records of another process.
void RecordWalkEnd(int walked);

// The payload files as the plain bytes the rows write, by file name: <payload dir>/<id>-<name>.
std::string PayloadFile(const std::string& name);

#endif
