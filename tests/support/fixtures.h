// Stand-in installations for the tests: the lobby registration and the publisher's key. The game files
// are written with test_files.h and test_folders.h.
#ifndef TIDEWAR_TESTS_FIXTURES_H
#define TIDEWAR_TESTS_FIXTURES_H

#include <windows.h>

extern const char kTestLobbyKey[];
extern const char kTestPublisherKey[];

// Removes the lobby registration; then writes each value that is not null as REG_SZ.
int SetLobbyRegistration(const char* currentDirectory, const char* file);
// Writes one lobby value with exactly these bytes and type (for values without terminator or too long).
int SetLobbyValueRaw(const char* name, const void* bytes, DWORD length, DWORD type);
int DeleteRegistryTree(HKEY root, const char* subKey);

#endif
