// Scratch folders, files and archive checks for the archive tests under Wine.
#ifndef TIDEWAR_TESTS_ARCHIVE_WIN32_HELPERS_H
#define TIDEWAR_TESTS_ARCHIVE_WIN32_HELPERS_H

#include <stdint.h>
#include <string>
#include <vector>

// A fresh folder for one test program and process: <temp>\tw-<program>-<pid>\<name>\ (with the
// trailing backslash), emptied first.
std::string ScratchFolder(const char* program, const char* name);

// Points the game directory (gUpdate.destinationDir) at folder and empties both archive lists.
void UseGameFolder(const std::string& folder);

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
void WriteText(const std::string& path, const std::string& text);
std::vector<uint8_t> ReadBytes(const std::string& path);
bool PathExists(const std::string& path);
// Sets a file's last-write time to seconds since 1970.
void SetFileTimeSeconds(const std::string& path, uint32_t seconds);
// Names in folder matching pattern (such as "*.tmp" or "Maps.*").
std::vector<std::string> FolderMatches(const std::string& folder, const char* pattern);

// "" when the bytes are a loadable archive that follows every rule of a written archive.
std::string ArchiveProblem(const std::vector<uint8_t>& bytes);

#endif
