// Windows only: the held game folder (game_folder.h) as the checks on its files compare with it. Defined by
// game_folder.cpp.
#ifndef TIDEWAR_PLATFORM_WIN32_HELD_GAME_FOLDER_H
#define TIDEWAR_PLATFORM_WIN32_HELD_GAME_FOLDER_H

#include <windows.h>

#include <stddef.h>

// The held game folder's final path when folder (folderLength characters, no trailing backslash) names the
// held folder; null otherwise.
const char* HeldGameFolderFinalPath(const char* folder, size_t folderLength);
// The held game folder's handle; INVALID_HANDLE_VALUE while none is held.
HANDLE HeldGameFolder(void);

#endif
