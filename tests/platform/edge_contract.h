// The contract of platform/'s edge as one table of cases, run in-process on the host against the twin and
// under Wine against the Win32 code: transient, held and checked files, the log file and the registry.
// Each case plants something at one name of a scratch game folder, makes one call (or a short sequence),
// and states what the call returns and what is at the name afterwards. Each test program supplies the
// folder chores below in its own way; the few cases that one side cannot have say so in their row.
#ifndef TIDEWAR_TESTS_PLATFORM_EDGE_CONTRACT_H
#define TIDEWAR_TESTS_PLATFORM_EDGE_CONTRACT_H

#include "registry.h"
#include "transient_file.h"

#include <stdint.h>
#include <string>

// The side a case runs on: both, or the Wine side alone (where only the system's own sharing rules can show it).
enum EdgeSide { SIDE_BOTH, SIDE_WINE, SIDE_HOST };

// What is at the name before the call. The outside file (other bytes "secret") is in a folder beside the
// game folder.
enum EdgePlanted {
    PLANT_NOTHING,
    PLANT_FILE,        // "old bytes"
    PLANT_READ_ONLY,   // "old bytes", read-only (as copied from a CD)
    PLANT_SYMLINK,     // a symbolic link to the outside file
    PLANT_DANGLING,    // a symbolic link to a missing name beside the outside file
    PLANT_HARD_LINK,   // a second name of the outside file
    PLANT_DIRECTORY,
    PLANT_FIFO,     // a named pipe, which Wine opens without waiting and never replaces or removes
    PLANT_SOCKET,   // a Unix socket, which Wine cannot open at all
    // For the registry cases: the case's scratch key, and in it the value "File" as stored.
    PLANT_KEY,                  // the key alone
    PLANT_VALUE,                // "Tidewar.exe" and its terminator: 12 bytes
    PLANT_LONG_VALUE,           // "Tidewar2.exe" and its terminator: 13 bytes
    PLANT_UNTERMINATED_VALUE,   // "Tidewar1.exe" with no terminator: 12 bytes
};

// The call. The bytes a call writes are "new bytes".
enum EdgeCall {
    CALL_CREATE_NEW,                 // TransientFileCreateNew at the name (*taken as inTheWay), then discarded
    CALL_COMMIT,                     // a transient file beside it, written, sealed and committed to the name
    CALL_WRITE_AT,                   // written, overwritten at its start, written on, sealed, committed
    CALL_SEAL_SHORT,                 // sealed with one byte more expected than written, then discarded
    CALL_COMMIT_UNFLUSHED,           // as CALL_COMMIT, sealed without a flush (TransientFileSealUnflushed)
    CALL_SEAL_UNFLUSHED_SHORT,       // as CALL_SEAL_SHORT, sealed without a flush
    CALL_DISCARD,                    // created at the name, written, discarded
    CALL_COMMIT_AFTER_SWAP,          // before the commit, a program outside moves the transient file away and
                                     // puts other bytes at its name
    CALL_CREATE_IN_SWAPPED_FOLDER,   // a child holds the game folder, which is then moved away from outside and
                                     // a new folder made at its name; its file created at the name then lands
                                     // in the held folder: 1 when so, and nothing is made in the new one
    CALL_PUT_BACK_SWAPPED,           // as above, with a kept file in the held folder and another of its name in
                                     // the new one; PutGameFileBack of it then refuses: 1 when so, and both
                                     // kept files are where and as they were
    CALL_NAME_TAKEN_SWAPPED,         // as above, with the name free in both folders; NameIsTaken of it then
                                     // says so: 1 when so, and nothing was made at it in either folder
    CALL_GONE_AT_EXIT,               // a child process creates it at the name, writes and exits
    CALL_GONE_AT_KILL,               // a child process creates it at the name, writes and is killed
    CALL_PREPARED_READ,              // written at the name and sealed; read through its handle twice, its size
                                     // and its being unchanged asked; discarded
    CALL_PREPARED_WRITTEN_OUTSIDE,   // written and sealed; outside, its bytes replaced in place: 1 when it says
                                     // it changed; discarded
    CALL_PREPARED_SHUTS_OUT,         // written and sealed; another program's open for writing or deleting fails
    CALL_MOVE_ASIDE_AND_BACK,        // MoveGameFileAside beside it (*inTheWay: the kept name was taken), then,
                                     // when it moved, PutGameFileBack: 1 when both did
    CALL_NAME_TAKEN,                 // NameIsTaken
    CALL_REMOVE,                     // RemoveGameFile
    CALL_REPLACEABLE,                // FileIsReplaceable
    CALL_REPLACEABLE_IN_USE,         // FileIsReplaceable while another program has it open, sharing nothing
    CALL_OPEN_GAME_FILE,             // StreamOpenGameFile: 1 when a stream reads the name's bytes
    CALL_FLUSH_FOLDER,               // FlushFolderOf
    CALL_LOG_LINES,                  // LogFileOpen, a UTF-8 line and a local one, LogFileClose
    CALL_LOG_LONG_LINE,              // a line 100 bytes longer than LOG_LINE_ROOM: 1 when it is cut to it
    CALL_LOG_OPEN,                   // LogFileOpen, then LogFileClose; inTheWay is its refusal (LOG_FILE_*, 0)
    CALL_READ_VALUE,                 // ReadRegistryValue of "File" into 12 bytes: its status
    CALL_READ_VALUE_ROOMY,           // the same into 13 bytes
    CALL_WRITE_VALUES,               // WriteRegistryValues of a binary and a string value: 1 when both read back
};

struct EdgeCase {
    const char* label;   // the test's name
    EdgePlanted planted;
    EdgeCall call;
    int result;     // what the call returns (a pointer: 1 when not null)
    int inTheWay;   // *inTheWay or *taken; -1 when the call has none
    // What describes the name afterwards, as EdgeDescribe says it ("none", "dir", "link", "file 1 new
    // bytes"), or for a registry read what the buffer holds; null: not looked at. Whatever was planted, the
    // outside file and the missing name beside it are as they were.
    const char* after;
    EdgeSide side;
};

extern const EdgeCase kEdgeCases[];
extern const int kEdgeCaseCount;

// ---- what each test program defines ----

extern const EdgeSide kThisSide;   // SIDE_WINE or SIDE_HOST
extern const char kSeparator;      // of paths, '/' or '\'

// A fresh empty folder for one case, with its trailing separator; and its removal with all in it.
std::string EdgeFolder(const char* label);
void EdgeFolderDone(const std::string& folder);
// Plain chores of the test itself.
bool EdgeMakeDirectory(const std::string& path);
bool EdgeMakeReadOnly(const std::string& path);
bool EdgeHardLink(const std::string& existing, const std::string& link);
// What a program outside the edge does, past the system's sharing rules (outside.sh).
bool EdgeSymlink(const std::string& target, const std::string& link);
bool EdgeOutsideMove(const std::string& from, const std::string& to);
bool EdgeOutsideWrite(const std::string& path, const char* text);
// A special file at path: kind "fifo" or "socket".
bool EdgeOutsideSpecial(const std::string& path, const char* kind);
// What is at path, not following a link: "none", "dir", "link", "other" or "file <links> <bytes>".
std::string EdgeDescribe(const std::string& path);
// Runs a child process that creates a transient file at path and writes to it, then exits (killed 0) or is
// killed (1); true when it ran so.
bool EdgeChild(const std::string& path, int killed);
// The child's part, shared by both sides: the transient file made and written; null when it failed.
TransientFile* EdgeChildWrites(const std::string& path);
// Runs a child process that holds the folder game (with its trailing separator), has it moved to moved from
// outside, a new folder made at its name, and then makes the call (CALL_CREATE_IN_SWAPPED_FOLDER,
// CALL_PUT_BACK_SWAPPED or CALL_NAME_TAKEN_SWAPPED) by name; true when the child found the folders as the call's row says. Wine only:
// the twin works by path.
bool EdgeChildInSwappedFolder(EdgeCall call, const std::string& game, const std::string& moved);
// The child's parts (folder without its trailing separator): 0 when the file landed in the held folder only;
// 0 when putting the kept file back was refused and neither folder's kept file moved; 0 when a free name was
// told free and nothing was made at it in either folder.
int EdgeCreateInSwappedFolder(const std::string& folder, const std::string& moved);
int EdgePutBackInSwappedFolder(const std::string& folder, const std::string& moved);
int EdgeNameTakenInSwappedFolder(const std::string& folder, const std::string& moved);
// Only where another program's sharing is the system's to refuse (Windows): whether one can open path for
// writing, and for deleting; a program that holds path open sharing nothing until EdgeLetGo.
bool EdgeOtherOpens(const std::string& path, bool forDelete);
void* EdgeHoldExclusively(const std::string& path);
void EdgeLetGo(void* holder);

// The registry: a root whose keys the cases may make and remove, a scratch key of it for one case (not yet
// made), and the chores that lay it out and read it back as the system stores it.
extern const RegistryRoot kEdgeRoot;
std::string EdgeRegistryKey(const char* label, const std::string& folder);
bool EdgeCreateKey(const std::string& subKey);
bool EdgeSetValue(const std::string& subKey, const char* name, uint32_t type, const void* data, uint32_t size);
// The value's type and bytes as "<type> <bytes>"; "none" when it is not there.
std::string EdgeValue(const std::string& subKey, const char* name);
void EdgeRegistryDone(const std::string& subKey);

#endif
