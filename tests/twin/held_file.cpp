// Stand-in of held_file.h for host tests: the descriptor's device, inode, size and change time, taken
// when the file was held, tell whether its name still leads to it and whether it was written since.
#include "held_file.h"
#include "game_folder.h"
#include "twin_inside.h"
#include "path_buffer.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

struct HeldFile {
    int descriptor;
    struct stat held;   // as it was when held
    char path[PATH_SIZE];
};

static int SameState(const struct stat* a, const struct stat* b)
{
    return a->st_dev == b->st_dev && a->st_ino == b->st_ino && a->st_size == b->st_size
           && a->st_ctim.tv_sec == b->st_ctim.tv_sec && a->st_ctim.tv_nsec == b->st_ctim.tv_nsec;
}

HeldFile* HoldFile(int descriptor, const char* path)
{
    HeldFile* held = (HeldFile*)calloc(1, sizeof *held);
    if (held == nullptr || !CopyPath(held->path, path) || fstat(descriptor, &held->held) != 0) {
        free(held);
        return nullptr;
    }
    held->descriptor = descriptor;
    return held;
}

const char* HeldFilePath(const HeldFile* held)
{
    return held->path;
}

int HeldFileUnchanged(const HeldFile* held)
{
    struct stat now;
    return fstat(held->descriptor, &now) == 0 && SameState(&now, &held->held);
}

int HeldFileIsAtItsName(const HeldFile* held)
{
    struct stat named;
    return lstat(held->path, &named) == 0 && S_ISREG(named.st_mode) && named.st_nlink == 1
           && SameState(&named, &held->held) && HeldFileUnchanged(held);
}

FILE* HeldFileRead(const HeldFile* held)
{
    TwinCallFails(TWIN_CALL_OTHER);
    // A descriptor of its own, so that the reading position is the stream's alone.
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", held->descriptor);
    int descriptor = open(link, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    FILE* stream = fdopen(descriptor, "rb");
    if (stream == nullptr)
        close(descriptor);
    return stream;
}

void HeldFileDelete(HeldFile* held)
{
    if (!TwinCallFails(TWIN_CALL_DELETE) && HeldFileIsAtItsName(held) && GameFolderInPlace())
        RemoveNameOf(held->descriptor, held->path);
    HeldFileRelease(held);
}

void HeldFileRelease(HeldFile* held)
{
    close(held->descriptor);
    free(held);
}
