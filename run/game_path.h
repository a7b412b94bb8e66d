// Paths in the game directory, made from the run's destination directory.
#ifndef TIDEWAR_RUN_GAME_PATH_H
#define TIDEWAR_RUN_GAME_PATH_H

#include "path_buffer.h"

// Builds the full path of a file in the game directory: the drive and directory of the run's destination
// directory, then the base name and extension of fileName (any directory part of it is dropped). Returns 0,
// leaving fullPath empty, when the path would not fit in PATH_SIZE bytes.
int MakeGamePath(char fullPath[PATH_SIZE], const char* fileName);

#endif
