// POSIX twin of files.h, for host builds; a removal is a call that twin_calls.h can fail.
#include "files.h"
#include "twin_calls.h"

#include <fcntl.h>
#include <unistd.h>

void RemoveFile(const char* path)
{
    if (!TwinCallFails(TWIN_CALL_DELETE))
        unlink(path);
}

int FileIsReplaceable(const char* path)
{
    TwinCallFails(TWIN_CALL_OTHER);
    if (access(path, F_OK) != 0)
        return 1;
    int descriptor = open(path, O_WRONLY);
    if (descriptor < 0)
        return 0;
    close(descriptor);
    return 1;
}
