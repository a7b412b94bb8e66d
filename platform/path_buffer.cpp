// Whole copies of paths: a path that does not fit is refused, never cut.
#include "path_buffer.h"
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
