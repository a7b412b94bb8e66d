// Stand-in installations for the tests: the lobby registration, the publisher's key and game files.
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

// Creates a directory and its parents.
int MakeDirectories(const char* path);
// Deletes a directory with everything in it; 1 also when it did not exist.
int RemoveTree(const char* path);
// Writes a file of exactly size bytes (a repeating pattern).
int WriteFileOfSize(const char* path, DWORD size);
int WriteFileBytes(const char* path, const void* bytes, DWORD length);
// Reads a whole file; returns its size or -1. The buffer is malloc'ed and owned by the caller.
long ReadWholeFile(const char* path, unsigned char** bytes);

#endif
