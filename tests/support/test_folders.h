// Folders and file attributes for the Wine tests, through Win32 so that the tests see what the utility
// sees: scratch folders, trees, searches, times and the Z: form of a Unix path.
#ifndef TIDEWAR_TESTS_TEST_FOLDERS_H
#define TIDEWAR_TESTS_TEST_FOLDERS_H

#include <stdint.h>
#include <string>
#include <vector>

// Creates a directory and its parents; 1 when it exists afterwards.
int MakeDirectories(const std::string& path);
// Deletes a directory with everything in it; 1 also when it did not exist.
int RemoveTree(const std::string& path);

// A fresh folder for one test program and process: <temp>\tw-<program>-<pid>\<name>\ (with the
// trailing backslash), emptied first.
std::string ScratchFolder(const char* program, const char* name);

bool PathExists(const std::string& path);
// Sets a file's last-write time to seconds since 1970.
void SetFileTimeSeconds(const std::string& path, uint32_t seconds);
// Names in folder (ending in a backslash) matching pattern (such as "*.tmp" or "Maps.*").
std::vector<std::string> FolderMatches(const std::string& folder, const char* pattern);

// A Unix path in its Windows form on Wine's Z: drive.
std::string WindowsPathOf(const std::string& unixPath);

#endif
