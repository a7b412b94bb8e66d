// Stand-in of files.h for host tests: a name is checked without following a link at it. A removal and
// the folder's flush are calls that twin.h can fail.
#include "files.h"
#include "twin_inside.h"
#include "path_buffer.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int RemoveGameFile(const char* path, int* inTheWay)
{
    if (inTheWay != nullptr)
        *inTheWay = 0;
    if (TwinCallFails(TWIN_CALL_DELETE))
        return 0;
    struct stat info;
    if (lstat(path, &info) != 0)
        return 0;
    if (!S_ISREG(info.st_mode) || info.st_nlink != 1) {
        if (inTheWay != nullptr)
            *inTheWay = 1;
        return 0;
    }
    if (unlink(path) != 0)
        return 0;
    TwinDiskNoteName(TWIN_DISK_UNLINK, path);
    return 1;
}

void RemoveFile(const char* path)
{
    RemoveGameFile(path, nullptr);
}

int FileIsReplaceable(const char* path)
{
    TwinCallFails(TWIN_CALL_OTHER);
    struct stat info;
    if (lstat(path, &info) != 0)
        return 1;
    if (S_ISDIR(info.st_mode))
        return 0;
    if (!S_ISREG(info.st_mode) || info.st_nlink != 1)
        return 1;
    int descriptor = open(path, O_WRONLY | O_NOFOLLOW);
    if (descriptor < 0)
        return errno == EACCES;   // read-only: cleared when it is replaced
    close(descriptor);
    return 1;
}

int FlushFolderOf(const char* path)
{
    if (TwinCallFails(TWIN_CALL_FLUSH))
        return 0;
    char directory[PATH_SIZE];
    if (!CopyPathFolder(directory, path))
        return 0;
    int descriptor = open(directory, O_RDONLY | O_DIRECTORY);
    if (descriptor < 0)
        return 0;
    int flushed = fsync(descriptor) == 0;
    close(descriptor);
    if (flushed)
        TwinDiskNoteName(TWIN_DISK_FOLDER_FLUSH, directory);
    return flushed;
}
