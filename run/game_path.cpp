// Every file the utility touches in the game directory is named here.
#include "game_path.h"
#include "path_split.h"

#include <string.h>

int CopyPath(char destination[PATH_SIZE], const char* source)
{
    size_t length = strlen(source);
    destination[0] = '\0';
    if (length >= PATH_SIZE)
        return 0;
    memcpy(destination, source, length + 1);
    return 1;
}

int CopyPathFolder(char folder[PATH_SIZE], const char* path)
{
    size_t length = PathDirectoryLength(path);
    folder[0] = '\0';
    if (length == 0 || length >= PATH_SIZE)
        return 0;
    memcpy(folder, path, length);
    folder[length] = '\0';
    return 1;
}

int MakeGamePath(char fullPath[PATH_SIZE], const char* fileName)
{
    const char* directory = GameDirectory();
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
