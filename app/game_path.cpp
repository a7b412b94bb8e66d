// Every file the utility touches in the game directory is named here.
#include "update.h"
#include "path_split.h"

#include <string.h>

int MakeGamePath(char fullPath[GAME_PATH_SIZE], const char* fileName)
{
    size_t dirLength = PathDirectoryLength(gUpdate.destinationDir);
    const char* baseName = PathBaseName(fileName);
    size_t baseLength = strlen(baseName);

    fullPath[0] = '\0';
    if (GAME_PATH_SIZE - 1 - dirLength < baseLength)   // would not fit with its terminator: refuse, never cut
        return 0;
    memcpy(fullPath, gUpdate.destinationDir, dirLength);
    memcpy(fullPath + dirLength, baseName, baseLength + 1);
    return 1;
}
