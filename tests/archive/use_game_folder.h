// The game folder of the archive tests under Wine: where the archive code finds its files.
#ifndef TIDEWAR_TESTS_ARCHIVE_USE_GAME_FOLDER_H
#define TIDEWAR_TESTS_ARCHIVE_USE_GAME_FOLDER_H

#include <string>

// Points the game directory (gUpdate.destinationDir) at folder and empties both archive lists.
void UseGameFolder(const std::string& folder);

#endif
