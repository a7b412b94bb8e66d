// Every file the utility touches in the game directory is named here.
#include "game_path.h"
#include "context.h"
#include "path_split.h"

#include <string.h>

int MakeGamePath(char fullPath[PATH_SIZE], const char* fileName)
{
    const char* directory = gUpdate.destinationDir;
    size_t dirLength = PathDirectoryLength(directory);
    const char* baseName = PathBaseName(fileName);
    size_t baseLength = strlen(baseName);

    fullPath[0] = '\0';
    if (PATH_SIZE - 1 - dirLength < baseLength)   // would not fit with its terminator: refuse, never cut
        return 0;
    memcpy(fullPath, directory, dirLength);
    memcpy(fullPath + dirLength, baseName, baseLength + 1);
    return 1;
}
