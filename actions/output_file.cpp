#include "output_file.h"
#include "files.h"

#include <stdlib.h>
#include <string.h>

static const char kTempSuffix[] = "~";   // "Tidewar.exe~" beside "Tidewar.exe"

[[noreturn]] static void CannotCreateOutput(void)
{
    ShowBox(MB_ICONERROR, "Can't create output file!\nThis program can't continue!");
    exit(0);   // the normal exit: every open stream is flushed and closed
}

[[noreturn]] static void PathTooLong(const char* fileName)
{
    ShowBox(MB_ICONERROR,
            "The path of %s in the game directory is longer than %d characters!\nThis program can't continue!",
            fileName, PATH_SIZE - 1);
    exit(0);
}

void OpenOutputFile(const char* fileName, OutputFile* output)
{
    memset(output, 0, sizeof *output);
    if (!MakeGamePath(output->targetPath, fileName))
        PathTooLong(fileName);
    // The partial file is the target's name with "~" added, or, where that would not fit, with its last
    // character made "~": a target that fits always has a partial file that fits.
    char partialPath[PATH_SIZE];
    size_t length = strlen(output->targetPath);
    memcpy(partialPath, output->targetPath, length + 1);
    if (length + sizeof kTempSuffix <= sizeof partialPath)
        memcpy(partialPath + length, kTempSuffix, sizeof kTempSuffix);
    else
        partialPath[length - 1] = kTempSuffix[0];

    // An existing target that cannot be opened for writing (read-only, in use) could not be replaced later.
    if (!FileIsReplaceable(output->targetPath))
        CannotCreateOutput();
    output->partial = TransientFileCreate(partialPath, 0);
    if (output->partial == NULL)
        CannotCreateOutput();
}

int WriteOutputFile(OutputFile* output, const unsigned char* bytes, uint32_t count)
{
    return TransientFileWrite(output->partial, bytes, count);
}

int SealOutputFile(OutputFile* output, uint64_t expectedSize)
{
    if (TransientFileSeal(output->partial, expectedSize))
        return 1;
    AbandonOutputFile(output);
    return 0;
}

void CommitOutputFile(OutputFile* output)
{
    TransientFile* partial = output->partial;
    output->partial = NULL;
    if (!TransientFileCommit(partial, output->targetPath))
        CannotCreateOutput();
}

void AbandonOutputFile(OutputFile* output)
{
    TransientFileDiscard(output->partial);
    output->partial = NULL;
}
