// What a player finds in the game folder, as the host walk and its fault sweep judge it: every file's bytes,
// and the rule that after any fault each file is entirely the old one or entirely the new one.
#ifndef TIDEWAR_TESTS_ACTIONS_HOST_GAME_STATE_H
#define TIDEWAR_TESTS_ACTIONS_HOST_GAME_STATE_H

#include <map>
#include <string>
#include <vector>

typedef std::map<std::string, std::string> FolderFiles;   // name -> bytes

// Every file of the folder (ending in '/'), none of its sub-folders.
FolderFiles ReadFolder(const std::string& folder);
// Empties the folder and writes exactly these files into it.
void LayOutFolder(const std::string& folder, const FolderFiles& files);

// The two files hold the same: the same bytes, or, for archives the update rebuilds (whose new entries
// carry the time of the run), the same entries.
bool SameContent(const std::string& name, const std::string& a, const std::string& b);

// How each file of now stands: 'o' the old one (before), 'n' the new one (after), 'l' a loose file with
// the bytes of its payload (loose: name -> bytes), '?' none of these; and '-' for a file of before or after
// that is missing. Names in byte order.
std::map<std::string, char> Standing(const FolderFiles& now, const FolderFiles& before, const FolderFiles& after,
                                     const FolderFiles& loose);

// What breaks the rule that every file is entirely old or entirely new, with no file left beside them
// (a loose file with its payload's bytes is new as well).
std::vector<std::string> OldOrNewProblems(const std::map<std::string, char>& standing, const FolderFiles& before,
                                          const FolderFiles& after);

// What differs from after, file by file.
std::vector<std::string> DifferencesFrom(const FolderFiles& now, const FolderFiles& after);

#endif
