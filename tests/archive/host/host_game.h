// Scratch game folders for the host tests of the archive code: a fresh folder under /tmp for each test, set
// as the run's destination directory.
#ifndef TIDEWAR_TESTS_ARCHIVE_HOST_GAME_H
#define TIDEWAR_TESTS_ARCHIVE_HOST_GAME_H

#include <stdint.h>
#include <string>
#include <vector>

// Makes a fresh folder, points the game directory at it (with a trailing '/') and empties both archive
// lists. Returns the folder with its trailing '/'.
std::string UseScratchGame(const char* name);
void RemoveScratchGame(const std::string& folder);

// Names in the folder, sorted.
std::vector<std::string> FolderNames(const std::string& folder);

#endif
