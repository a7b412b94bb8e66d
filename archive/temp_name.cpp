// The temporary archive's name: beside the archive, never a file that already exists.
#include "archive.h"
#include "path_exists.h"
#include "path_split.h"
#include "files.h"

#include <stdio.h>
#include <string.h>

// Candidates are made in room to spare so that one too long for a path is reported whole, never cut.
enum { CANDIDATE_SIZE = PATH_SIZE + 32 };

// Candidate 0 is base.tmp, candidate n base.%03u of n - 1.
static void TempCandidate(const char* archivePath, unsigned number, char candidate[CANDIDATE_SIZE])
{
    const char* baseName = PathBaseName(archivePath);
    const char* dot = strrchr(baseName, '.');
    int stemLength = (int)(dot != nullptr ? (size_t)(dot - archivePath) : strlen(archivePath));
    if (number == 0)
        snprintf(candidate, CANDIDATE_SIZE, "%.*s.tmp", stemLength, archivePath);
    else
        snprintf(candidate, CANDIDATE_SIZE, "%.*s.%03u", stemLength, archivePath, number - 1);
}

void RemoveLeftoverTempArchives(const char* archivePath)
{
    char candidate[CANDIDATE_SIZE];
    unsigned number = 0;
    for (TempCandidate(archivePath, number++, candidate); strlen(candidate) < PATH_SIZE && PathExists(candidate);
         TempCandidate(archivePath, number++, candidate))
        RemoveGameFile(candidate, nullptr);
}

char* ChooseTempNameFrom(const char* archivePath, unsigned* number, char tempPath[PATH_SIZE])
{
    char candidate[CANDIDATE_SIZE];
    TempCandidate(archivePath, (*number)++, candidate);
    while (strlen(candidate) < PATH_SIZE && PathExists(candidate))
        TempCandidate(archivePath, (*number)++, candidate);
    if (strlen(candidate) >= PATH_SIZE)
        FatalExit(FATAL_TEMP_CREATE, "Can't create %s!\n", candidate);
    memcpy(tempPath, candidate, strlen(candidate) + 1);
    return tempPath;
}
