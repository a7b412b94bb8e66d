// The judge of what a player finds in the game folder, for every bench: the old installation the benches lay
// out, the snapshot of a folder, and the verdicts on it (every file entirely old or entirely new; the state
// of an undisturbed update). The C++ benches link it; the Python and bash benches run it as the program
// judge (judge.cpp).
#ifndef TIDEWAR_TESTS_JUDGE_GAME_STATE_H
#define TIDEWAR_TESTS_JUDGE_GAME_STATE_H

#include <map>
#include <stdint.h>
#include <string>
#include <vector>

typedef std::map<std::string, std::string> FolderFiles;   // name -> bytes

// Every regular file of the folder (ending in '/'), none of its sub-folders.
FolderFiles ReadFolder(const std::string& folder);
// Empties the folder of its files and writes exactly these files into it; false when one cannot be written.
bool LayOutFolder(const std::string& folder, const FolderFiles& files);

// The old installation of a known release (payloads/releases.txt): its executable of the release's size, the
// old read-me, Maps.zgf and Pics.zgf with the old entries of release_walks.h (Maps.zgf with fillerBytes
// more in maps of 10,000 bytes, for benches that stop a rebuild in its copy), and an old file under the name
// of every file its edition's table decodes into the game folder. Empty for a release the table does not know.
FolderFiles OldInstallation(const std::string& release, uint32_t fillerBytes);

// One entry of a folder as the judge compares it.
struct FileState {
    std::string kind;      // "file", "link", "directory", "hard-linked" (a file with other links) or "other"
    uint64_t size;         // of a file; 0 for the rest
    std::string digest;    // SHA-256 of a file's bytes; "-" for the rest
    std::string entries;   // of a whole, valid ZGF archive: SHA-256 of its entries' names and data; else "-"
};
bool operator==(const FileState& a, const FileState& b);
bool operator!=(const FileState& a, const FileState& b);

typedef std::map<std::string, FileState> FolderState;   // name -> state, names in byte order

// Every entry of the folder (ending in '/'), links not followed; empty when it cannot be read.
FolderState ReadFolderState(const std::string& folder);
// The state of the one entry at path ("other" when there is none).
FileState ReadFileState(const std::string& path);
// The snapshot as text, one entry a line ("kind size digest entries name"), and back; false on a bad line.
std::string SnapshotText(const FolderState& state);
bool ParseSnapshot(const std::string& text, FolderState* state);

// The loose files the queue rows of both editions write, by name, as the payload folder holds them.
FolderState LoosePayloads(const std::string& payloadDir);

// The two hold the same: the same bytes, or, for an archive the update rebuilds (whose new entries carry the
// time of the run), the same entries.
bool SameContent(const std::string& name, const FileState& a, const FileState& b);

// How each entry of now stands: 'o' the old one (before), 'n' the new one (after), 'l' a loose file with
// the bytes of its payload, '?' none of these; and '-' for an entry of before or after that is missing.
std::map<std::string, char> Standing(const FolderState& now, const FolderState& before, const FolderState& after,
                                     const FolderState& loose);

// What breaks the rule that every file is entirely old or entirely new, with no file left beside them
// (a loose file with its payload's bytes is new as well).
std::vector<std::string> OldOrNewProblems(const std::map<std::string, char>& standing, const FolderState& before,
                                          const FolderState& after);

// What differs from after, entry by entry, each line starting with the entry's name; names in skip are left
// out on both sides.
std::vector<std::string> DifferencesFrom(const FolderState& now, const FolderState& after,
                                         const std::vector<std::string>& skip = std::vector<std::string>());

// The state a folder of these files would have (for a bench that makes a folder's files itself).
FolderState StateOfFiles(const FolderFiles& files);
// The same verdict on files as they are held in memory.
std::vector<std::string> DifferencesFrom(const FolderFiles& now, const FolderFiles& after);

// The names of the files the queue rows of both editions write, which their delete rows remove again.
std::vector<std::string> QueuedNames(void);

#endif
