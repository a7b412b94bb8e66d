// Whether something is at a path, by the file search.
#ifndef TIDEWAR_PLATFORM_PATH_EXISTS_H
#define TIDEWAR_PLATFORM_PATH_EXISTS_H

// 1 when a file or folder matches path.
int PathExists(const char* path);

#endif
