// Where the game is installed and which release it is: the lobby registration in the registry and the size
// of the game's executable.
#ifndef TIDEWAR_APP_GAME_LOOKUP_H
#define TIDEWAR_APP_GAME_LOOKUP_H

#include <windows.h>

extern const char kLobbyKey[];   // below HKEY_LOCAL_MACHINE

// Fills the destination directory and game file name of gUpdate; 1 when the executable is there.
int LocateGame(void);

// Size of the game's executable in bytes, 0xFFFFFFFF when it cannot be found; cached once measured.
DWORD GetGameExeSize(void);

// Fills the current version of gUpdate from the executable's size; 1 when the size is a known release.
int DetectInstalledVersion(void);

// What the version gates say of a known release (ReleaseGates of known_releases.h); GATES_PASS for another.
int KnownReleaseGates(const char* version);

#endif
