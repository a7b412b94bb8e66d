// The merge's scenarios as one table, run by the host tests over the POSIX twin and by the Wine tests over
// Win32: the folder before, the rebuilds, and the archives, the temporary paths and the folder after.
// Each test program supplies the few folder chores below in its own way.
#ifndef TIDEWAR_TESTS_ARCHIVE_MERGE_SCENARIOS_H
#define TIDEWAR_TESTS_ARCHIVE_MERGE_SCENARIOS_H

#include <stdint.h>
#include <string>
#include <vector>

enum { SCENARIO_ROOM = 6 };

// An archive entry, or a loose file with its last-write time.
struct ScenarioFile {
    const char* name;   // null ends a list
    const char* data;
    uint32_t time;
};

struct ScenarioArchive {
    const char* name;   // null: none
    ScenarioFile entries[SCENARIO_ROOM];
};

// One rebuild: the names queued just before it, then the rebuild of target.
struct ScenarioRebuild {
    const char* target;   // null ends the list
    const char* queued[SCENARIO_ROOM];
};

struct MergeScenario {
    const char* label;                        // also names the scratch folder
    ScenarioArchive before[2];                // written in the delivered form
    int fillers;                              // entries "Filler<n>.zgm" (data "<n>", time 0) in each archive before
    ScenarioFile loose[SCENARIO_ROOM];        // other files in the folder before
    const char* directories[SCENARIO_ROOM];   // folders in the folder before
    ScenarioRebuild rebuilds[2];
    // The archives after: their entries in directory order (names equal but for case in any order; the
    // fillers left out, each checked to be carried over unchanged).
    ScenarioArchive after[2];
    // When given, the first archive's exact bytes after: its names and data written in this order, then
    // spare zero slots and spare zero name bytes.
    const char* written[SCENARIO_ROOM];
    int spareSlots;
    int spareNameBytes;
    int keepsArchive;                         // the first archive's bytes are left exactly as they were
    const char* temporaries[2];               // bare names the cleanup list records, in order
    const char* folderAfter[SCENARIO_ROOM];   // names in the folder after, in byte order
    int queuedLeft;                           // nodes left in the pending list
};

extern const MergeScenario kMergeScenarios[];
extern const int kMergeScenarioCount;

// ---- what each test program defines ----

// A fresh empty folder that the game directory then names, both archive lists emptied; returned with its
// trailing separator.
std::string ScenarioFolder(const char* label);
void ScenarioSetTime(const std::string& path, uint32_t seconds);
void ScenarioFolderDone(const std::string& folder);
void ScenarioMakeDirectory(const std::string& path);
// Every name in the folder, "." and ".." left out.
std::vector<std::string> ScenarioFolderNames(const std::string& folder);

#endif
