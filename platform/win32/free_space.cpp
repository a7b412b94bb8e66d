// Windows implementation of free_space.h.
#include "free_space.h"

#include <windows.h>

// Multiplies the cluster geometry in 64 bits: 8 sectors of 512 bytes and 1000 free clusters give
// 4096000. A failure sets errorCode and leaves freeBytes untouched.
int GetFreeDiskBytes(const char* rootPath, uint64_t* freeBytes, uint32_t* errorCode)
{
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    if (!GetDiskFreeSpaceA(rootPath, &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters)) {
        *errorCode = (uint32_t)GetLastError();
        return 0;
    }
    *freeBytes = (unsigned long long)sectorsPerCluster * bytesPerSector * (unsigned long long)freeClusters;
    return 1;
}
