// Stand-in of files.h for host tests: a name is checked without following a link at it, and removed only
// while it leads to the file checked. A removal and the folder's flush are calls that twin.h can fail.
#include "files.h"
#include "game_folder.h"
#include "twin_inside.h"
#include "path_buffer.h"
#include "path_split.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

// Opens path's folder; -1 on failure. *base: the name within it.
static int OpenFolder(const char* path, const char** base)
{
    char folder[PATH_SIZE];
    if (!CopyPathFolder(folder, path))
        return -1;
    *base = PathBaseName(path);
    return open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// POSIX removes names, never open files: the name is removed only while it leads to descriptor's file, and
// the removal counts only when that file has no link left afterwards, so that a name swapped in between
// the check and the removal is never taken for it.
static int RemoveNameAt(int folder, const char* base, int descriptor, const char* path)
{
    struct stat open, named;
    if (fstat(descriptor, &open) != 0 || fstatat(folder, base, &named, AT_SYMLINK_NOFOLLOW) != 0)
        return 0;
    if (named.st_dev != open.st_dev || named.st_ino != open.st_ino || unlinkat(folder, base, 0) != 0)
        return 0;
    TwinDiskNoteName(TWIN_DISK_UNLINK, path);
    return fstat(descriptor, &open) == 0 && open.st_nlink == 0;
}

int RemoveNameOf(int descriptor, const char* path)
{
    const char* base;
    int folder = OpenFolder(path, &base);
    if (folder < 0)
        return 0;
    int removed = RemoveNameAt(folder, base, descriptor, path);
    close(folder);
    return removed;
}

int NameLeadsTo(int descriptor, const char* path)
{
    struct stat open, named;
    return fstat(descriptor, &open) == 0 && lstat(path, &named) == 0 && named.st_dev == open.st_dev
           && named.st_ino == open.st_ino;
}

// Checked and removed through one descriptor, as Win32 does through one handle: O_PATH opens what is at
// the name, a link itself included, without reading or writing through it.
int RemoveGameFile(const char* path, int* inTheWay)
{
    if (inTheWay != nullptr)
        *inTheWay = 0;
    if (TwinCallFails(TWIN_CALL_DELETE))
        return 0;
    const char* base;
    int folder = OpenFolder(path, &base);
    if (folder < 0)
        return 0;
    int removed = 0;
    int file = openat(folder, base, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat info;
    if (file >= 0 && fstat(file, &info) == 0) {
        if (S_ISREG(info.st_mode) && info.st_nlink == 1)
            removed = GameFolderInPlace() && RemoveNameAt(folder, base, file, path);
        else if (inTheWay != nullptr)
            *inTheWay = 1;
    } else if (file < 0 && errno == ENOENT && inTheWay != nullptr) {
        *inTheWay = 1;   // as Win32, which cannot tell nothing from a dangling link under Wine
    }
    if (file >= 0)
        close(file);
    close(folder);
    return removed;
}

void RemoveFile(const char* path)
{
    RemoveGameFile(path, nullptr);
}

int FileIsSpecial(const char* path)
{
    struct stat info;
    return lstat(path, &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode) && !S_ISLNK(info.st_mode);
}

int FileIsReplaceable(const char* path)
{
    TwinCallFails(TWIN_CALL_OTHER);
    struct stat info;
    if (lstat(path, &info) != 0)
        return 1;
    if (S_ISDIR(info.st_mode) || FileIsSpecial(path))
        return 0;
    if (!S_ISREG(info.st_mode) || info.st_nlink != 1)
        return 1;
    int descriptor = open(path, O_WRONLY | O_NOFOLLOW);
    if (descriptor < 0)
        return errno == EACCES;   // read-only: cleared when it is replaced
    close(descriptor);
    return 1;
}

MoveAsideResult MoveGameFileAside(const char* path, const char* keptPath)
{
    if (TwinCallFails(TWIN_CALL_RENAME) || !GameFolderInPlace())
        return MOVE_ASIDE_FAILED;
    struct stat info;
    if (lstat(path, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1)
        return MOVE_ASIDE_NONE;
    if (renameat2(AT_FDCWD, path, AT_FDCWD, keptPath, RENAME_NOREPLACE) == 0)
        return MOVE_ASIDE_DONE;
    return errno == EEXIST ? MOVE_ASIDE_TAKEN : MOVE_ASIDE_FAILED;
}

// Counted, never failed: it undoes a rename the run made a moment before, where the sweep's faults stand
// for the first rename the system refuses.
int PutGameFileBack(const char* keptPath, const char* path)
{
    TwinCallFails(TWIN_CALL_OTHER);
    struct stat info;
    return lstat(keptPath, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 && rename(keptPath, path) == 0;
}

int NameIsTaken(const char* path)
{
    TwinCallFails(TWIN_CALL_OTHER);
    struct stat info;
    return lstat(path, &info) == 0;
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
