// POSIX twin of files.h, for host builds.
#include "files.h"

#include <fcntl.h>
#include <unistd.h>

void RemoveFile(const char* path)
{
    unlink(path);
}

int FileIsReplaceable(const char* path)
{
    if (access(path, F_OK) != 0)
        return 1;
    int descriptor = open(path, O_WRONLY);
    if (descriptor < 0)
        return 0;
    close(descriptor);
    return 1;
}
