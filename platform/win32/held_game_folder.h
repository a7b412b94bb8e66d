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
// CreateFileA's words (no security, no template) for a file: one of the held game folder is created or opened
// relative to the folder's handle (game_folder_open.cpp), wherever its name now leads; any other by its path.
HANDLE OpenInGameFolder(const char* path, DWORD access, DWORD share, DWORD disposition, DWORD flags);
// Whether the held game folder's own listing has nothing at path's name, asked through a handle of the folder
// (game_folder_open.cpp): nothing is made at the name to find out. 0 when it cannot say so (a path outside
// the held folder, a name the listing skips, as Wine's does a dangling link, or an error).
int HeldFolderListsNothingAt(const char* path);

#endif
