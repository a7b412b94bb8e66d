#include "output_file.h"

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

// An existing target that cannot be opened for writing (read-only, in use) could not be replaced later.
static int TargetIsReplaceable(const char* path)
{
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
        return 1;
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    CloseHandle(file);
    return 1;
}

void OpenOutputFile(const char* fileName, OutputFile* output)
{
    memset(output, 0, sizeof *output);
    if (!MakeGamePath(output->targetPath, fileName))
        PathTooLong(fileName);
    // The partial file is the target's name with "~" added, or, where that would not fit, with its last
    // character made "~": a target that fits always has a partial file that fits.
    size_t length = strlen(output->targetPath);
    memcpy(output->tempPath, output->targetPath, length + 1);
    if (length + sizeof kTempSuffix <= sizeof output->tempPath)
        memcpy(output->tempPath + length, kTempSuffix, sizeof kTempSuffix);
    else
        output->tempPath[length - 1] = kTempSuffix[0];

    if (!TargetIsReplaceable(output->targetPath))
        CannotCreateOutput();
    if (!TransientFileCreate(output->tempPath, &output->partial))
        CannotCreateOutput();
}

int SealOutputFile(OutputFile* output, uint64_t expectedSize)
{
    if (TransientFileSeal(&output->partial, expectedSize))
        return 1;
    AbandonOutputFile(output);
    return 0;
}

void CommitOutputFile(OutputFile* output)
{
    if (!TransientFileCommit(&output->partial, output->tempPath, output->targetPath))
        CannotCreateOutput();
}

void AbandonOutputFile(OutputFile* output)
{
    TransientFileDiscard(&output->partial, output->tempPath);
}
