// The free space of a drive. Implemented by win32/free_space.cpp.
#ifndef TIDEWAR_PLATFORM_FREE_SPACE_H
#define TIDEWAR_PLATFORM_FREE_SPACE_H

#include <stdint.h>

// The bytes free on the drive of rootPath ("C:\"); 0, with the system's error code, when it cannot tell.
int GetFreeDiskBytes(const char* rootPath, uint64_t* freeBytes, uint32_t* errorCode);

#endif
