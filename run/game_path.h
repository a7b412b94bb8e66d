// Paths in the game directory: portable, for every room and the host builds.
#ifndef TIDEWAR_PLATFORM_GAME_PATH_H
#define TIDEWAR_PLATFORM_GAME_PATH_H

// Every path buffer of the program: the platform's path limit of 260 bytes with the terminator.
enum { PATH_SIZE = 260 };

// The game directory, ending in a backslash after a successful lookup: the run's destination directory.
// The utility keeps it in UpdateContext; host builds of the archive code provide their own.
const char* GameDirectory(void);

// Builds the full path of a file in the game directory: the drive and directory of GameDirectory(), then
// the base name and extension of fileName (any directory part of it is dropped). Returns 0, leaving
// fullPath empty, when the path would not fit in PATH_SIZE bytes.
int MakeGamePath(char fullPath[PATH_SIZE], const char* fileName);

// Copies a path whole into a path buffer; 0, leaving the buffer empty, when it would not fit.
int CopyPath(char destination[PATH_SIZE], const char* source);

// Copies the drive and directory part of path, its last separator included (the folder a file is in);
// 0, leaving the buffer empty, when there is none.
int CopyPathFolder(char folder[PATH_SIZE], const char* path);

#endif
