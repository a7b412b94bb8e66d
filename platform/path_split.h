// Splitting of Windows paths into drive, directory and file name, without Win32, so that the archive
// format code and the tools share it.
#ifndef TIDEWAR_PLATFORM_PATH_SPLIT_H
#define TIDEWAR_PLATFORM_PATH_SPLIT_H

#include <stddef.h>

// Length of the drive part of path: 2 for "X:...", else 0.
size_t PathDriveLength(const char* path);

// Length of the drive and directory part of path, up to and including the last '\' or '/'
// (or the drive's colon when there is no separator).
size_t PathDirectoryLength(const char* path);

// The file name of path: what follows its drive and directory part.
const char* PathBaseName(const char* path);

#endif
