// Whole files of the game directory: removal, and whether one could be replaced. Implemented by
// win32/files.cpp and, for host builds, posix/files.cpp.
#ifndef TIDEWAR_PLATFORM_FILES_H
#define TIDEWAR_PLATFORM_FILES_H

// Removes a file; a file that is not there, or cannot go, is passed over.
void RemoveFile(const char* path);

// 1 when nothing is at path, or what is there can be opened for writing (not read-only, not in use), so
// that a file put in its place later will replace it.
int FileIsReplaceable(const char* path);

#endif
