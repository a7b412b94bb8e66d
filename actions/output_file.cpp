#include "output_file.h"
#include "files.h"
#include "game_folder_check.h"
#include "path_split.h"
#include "run_mode.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char kTempSuffix[] = "~";   // "Tidewar.exe~" beside "Tidewar.exe"

enum { MAX_SIDE_FILE_NUMBER = 1000 };   // "~000" to "~999" after "~"

[[noreturn]] void CannotCreateOutput(void)
{
    RequireGameFolder();   // a folder swapped meanwhile is named as such
    ShowBox(BOX_ERROR, "Can't create output file!\nThis program can't continue!");
    EndRun(OUTCOME_WRITE_FAILED);   // the normal exit: every open stream is flushed and closed
}

[[noreturn]] static void PathTooLong(const char* fileName)
{
    ShowBox(BOX_ERROR,
            "The path of %s in the game directory is longer than %d characters!\nThis program can't continue!",
            fileName, PATH_SIZE - 1);
    EndRun(OUTCOME_WRITE_FAILED);
}

int BesideFileName(const char* targetPath, const char* suffixBase, int number, char partialPath[PATH_SIZE])
{
    char suffix[16];
    if (number == 0)
        snprintf(suffix, sizeof suffix, "%s", suffixBase);
    else if (number <= MAX_SIDE_FILE_NUMBER)
        snprintf(suffix, sizeof suffix, "%s%03d", suffixBase, number - 1);
    else
        return 0;
    size_t length = strlen(targetPath);
    size_t suffixLength = strlen(suffix);
    size_t keep = length + suffixLength < PATH_SIZE ? length : PATH_SIZE - 1 - suffixLength;
    if (keep <= PathDirectoryLength(targetPath))
        return 0;
    memcpy(partialPath, targetPath, keep);
    memcpy(partialPath + keep, suffix, suffixLength + 1);
    return 1;
}

void OpenOutputFile(const char* fileName, OutputFile* output)
{
    memset(output, 0, sizeof *output);
    if (!MakeGamePath(output->targetPath, fileName))
        PathTooLong(fileName);
    RequireGameFolder();
    // An existing target that cannot be replaced later (in use, a directory, a pipe or a socket) stops the
    // run before it writes.
    if (!FileIsReplaceable(output->targetPath)) {
        if (FileIsSpecial(output->targetPath))
            LogPrintf("%s is a pipe, a socket or a device, which cannot be replaced\n", fileName);
        CannotCreateOutput();
    }
    // The side file is created new. Something at its name is never opened: a leftover of an earlier run (a
    // regular file of the folder) is removed, anything else (a link, a directory, a pipe, a socket, whatever
    // opening it gives) is gone around.
    char partialPath[PATH_SIZE];
    for (int number = 0; BesideFileName(output->targetPath, kTempSuffix, number, partialPath); number++) {
        int taken;
        output->partial = TransientFileCreateNew(partialPath, 0, &taken);
        if (output->partial != NULL)
            return;
        if (!taken) {
            LogPrintf("Can't create %s\n", PathBaseName(partialPath));
            CannotCreateOutput();
        }
        int inTheWay;
        if (RemoveGameFile(partialPath, &inTheWay)) {
            output->partial = TransientFileCreateNew(partialPath, 0, &taken);
            if (output->partial != NULL)
                return;
        } else if (!inTheWay) {
            // A leftover of its own kind that cannot go (immutable, in use).
            LogPrintf("Can't remove %s\n", PathBaseName(partialPath));
            CannotCreateOutput();
        }
    }
    char first[PATH_SIZE], last[PATH_SIZE];
    if (BesideFileName(output->targetPath, kTempSuffix, 0, first)
        && BesideFileName(output->targetPath, kTempSuffix, MAX_SIDE_FILE_NUMBER, last))
        LogPrintf("%s to %s are all taken\n", PathBaseName(first), PathBaseName(last));
    CannotCreateOutput();
}

int WriteOutputFile(OutputFile* output, const unsigned char* bytes, uint32_t count)
{
    return TransientFileWrite(output->partial, bytes, count);
}

int SealOutputFileAhead(OutputFile* output, uint64_t expectedSize)
{
    if (TransientFileSealAhead(output->partial, expectedSize))
        return 1;
    AbandonOutputFile(output);
    return 0;
}

int SealOutputFileUnflushed(OutputFile* output, uint64_t expectedSize)
{
    if (TransientFileSealUnflushed(output->partial, expectedSize))
        return 1;
    AbandonOutputFile(output);
    return 0;
}

void AbandonOutputFile(OutputFile* output)
{
    TransientFileDiscard(output->partial);
    output->partial = NULL;
}
