// The temporary archive's name: beside the archive, never a file that already exists.
#include "archive.h"
#include "path_exists.h"
#include "path_split.h"

#include <stdio.h>
#include <string.h>

char* ChooseTempName(const char* archivePath, char tempPath[PATH_SIZE])
{
    const char* baseName = PathBaseName(archivePath);
    const char* dot = strrchr(baseName, '.');
    int stemLength = (int)(dot != nullptr ? (size_t)(dot - archivePath) : strlen(archivePath));

    // Candidates are made in room to spare so that one too long for a path is reported whole, never cut.
    char candidate[PATH_SIZE + 32];
    snprintf(candidate, sizeof candidate, "%.*s.tmp", stemLength, archivePath);
    for (unsigned number = 0; strlen(candidate) < PATH_SIZE && PathExists(candidate); number++)
        snprintf(candidate, sizeof candidate, "%.*s.%03u", stemLength, archivePath, number);
    if (strlen(candidate) >= PATH_SIZE)
        FatalExit(12, "Can't create %s!\n", candidate);
    memcpy(tempPath, candidate, strlen(candidate) + 1);
    return tempPath;
}
