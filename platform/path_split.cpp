/*
 * Splits by length alone, copying nothing: the base name points into path.
 */
#include "path_split.h"

size_t PathDriveLength(const char* path)
{
    if (path[0] != '\0' && path[1] == ':')
        return 2;
    return 0;
}

size_t PathDirectoryLength(const char* path)
{
    size_t end = PathDriveLength(path);
    // For "C:\a\b.txt" end goes 2, 3, 5, leaving "b.txt".
    for (size_t i = end; path[i] != '\0'; i++) {
        if (path[i] == '\\' || path[i] == '/')
            end = i + 1;
    }
    return end;
}

const char* PathBaseName(const char* path)
{
    return path + PathDirectoryLength(path);
}
