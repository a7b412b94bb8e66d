// The game folder, held from right after the lookup until the process ends: on Windows no other program can
// rename or move it meanwhile (it is not shared for deleting), and its file index and final path (which
// names its volume), taken once, are what every later check compares with. Under Wine a rename from the
// Linux side ignores the handle: only those checks tell that the folder's name now leads elsewhere.
// Implemented by win32/game_folder.cpp and, for host builds, the host twin (tests/twin/game_folder.cpp).
#ifndef TIDEWAR_PLATFORM_GAME_FOLDER_H
#define TIDEWAR_PLATFORM_GAME_FOLDER_H

// Opens and holds the folder (its path may end in a backslash); 0 when it cannot be opened. Once only.
int GameFolderHold(const char* folderPath);

// 1 when no folder is held (a test, a tool), or when the folder's name still leads to the held folder: the
// same identity and the same final path. Every commit (a name taken, a file removed) asks it first.
int GameFolderInPlace(void);

#endif
