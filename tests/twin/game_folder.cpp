// Stand-in of game_folder.h for host tests: the folder is held as an open descriptor, its identity (device
// and inode) and real path taken once.
#include "game_folder.h"
#include "path_buffer.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

// Remembers one folder and later tells whether its path still leads to it. GameFolderHold fills
// this state once, and GameFolderInPlace compares a new look at the path with it; a descriptor of
// -1 means nothing is held.
static struct {
    int descriptor;
    dev_t device;
    ino_t inode;
    char path[PATH_SIZE];
    char realPath[PATH_MAX];
} sHeld = {-1, 0, 0, "", ""};

int GameFolderHold(const char* folderPath)
{
    if (sHeld.descriptor >= 0 || !CopyPath(sHeld.path, folderPath))
        return 0;
    size_t length = strlen(sHeld.path);
    // Drops one trailing separator, but a lone "/" stays, as it would otherwise become empty.
    if (length > 1 && (sHeld.path[length - 1] == '\\' || sHeld.path[length - 1] == '/'))
        sHeld.path[length - 1] = '\0';
    int descriptor = open(sHeld.path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat info;
    if (descriptor < 0)
        return 0;
    if (fstat(descriptor, &info) != 0 || realpath(sHeld.path, sHeld.realPath) == nullptr) {
        close(descriptor);
        return 0;
    }
    sHeld.device = info.st_dev;
    sHeld.inode = info.st_ino;
    // Set last, so that a failed attempt still counts as nothing held.
    sHeld.descriptor = descriptor;
    return 1;
}

int GameFolderInPlace(void)
{
    // With no folder held there is nothing to compare, and the answer is yes.
    if (sHeld.descriptor < 0)
        return 1;
    struct stat info;
    char realPath[PATH_MAX];
    return stat(sHeld.path, &info) == 0 && info.st_dev == sHeld.device && info.st_ino == sHeld.inode
           && realpath(sHeld.path, realPath) != nullptr && strcmp(realPath, sHeld.realPath) == 0;
}
