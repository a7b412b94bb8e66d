/*
 * Writes a tool's output so that a regular file is replaced only once the new content is complete.
 * OpenToolOutput chooses standard output, a device or pipe written in place, or a temporary file
 * beside the target. The caller writes to the stream, then ends with CommitToolOutput, which
 * renames the temporary file over the target, or AbandonToolOutput, which deletes it. An empty
 * partial means that there is no temporary file to remove.
 */
#include "output_file.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

// The mode a file made by open(2) with 0666 would have: mkstemp's 0600 is for secrets, not archives.
static mode_t NewFileMode(void)
{
    // umask can only be read by setting it, so the second call puts it back. A mask of 022 gives
    // 0644.
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

int OpenToolOutput(const char* path, ToolOutput* output)
{
    memset(output, 0, sizeof *output);
    if (strcmp(path, "-") == 0) {
        output->toStdout = 1;
        output->inPlace = 1;
        output->stream = stdout;
        return 1;
    }
    struct stat info;
    int exists = stat(path, &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) {
        // A device or a pipe takes the bytes where it is; a folder refuses them here with EISDIR.
        output->inPlace = 1;
        output->stream = fopen(path, "wb");
        return output->stream != nullptr;
    }
    // A link keeps pointing where it did: the new file goes beside the file it leads to.
    char resolved[PATH_MAX];
    const char* target = exists && realpath(path, resolved) != nullptr ? resolved : path;
    // Sharing the target's folder keeps the later rename within one file system.
    if ((size_t)snprintf(output->target, sizeof output->target, "%s", target) >= sizeof output->target
        || (size_t)snprintf(output->partial, sizeof output->partial, "%s.XXXXXX", target) >= sizeof output->partial) {
        errno = ENAMETOOLONG;
        return 0;
    }
    int fd = mkstemp(output->partial);
    if (fd < 0) {
        output->partial[0] = '\0';
        return 0;
    }
    fchmod(fd, exists ? (info.st_mode & 07777) : NewFileMode());
    output->stream = fdopen(fd, "wb");
    if (output->stream == nullptr) {
        // close and unlink may change errno.
        int error = errno;
        close(fd);
        unlink(output->partial);
        output->partial[0] = '\0';
        errno = error;
        return 0;
    }
    return 1;
}

int CommitToolOutput(ToolOutput* output)
{
    errno = 0;
    int ok = fflush(output->stream) == 0 && !ferror(output->stream);
    if (output->toStdout) {
        output->stream = nullptr;
        return ok;
    }
    // Flushed to disk before the rename, so that a crash cannot leave the target's name on
    // unwritten data.
    if (ok && !output->inPlace && fsync(fileno(output->stream)) != 0)
        ok = 0;
    int error = errno;
    if (fclose(output->stream) != 0 && ok) {
        ok = 0;
        error = errno;
    }
    output->stream = nullptr;
    if (ok && !output->inPlace && rename(output->partial, output->target) != 0) {
        ok = 0;
        error = errno;
    }
    if (!ok && output->partial[0] != '\0')
        unlink(output->partial);
    output->partial[0] = '\0';
    // A write that failed earlier shows only in ferror, with errno still 0 here; that becomes EIO.
    if (!ok)
        errno = error != 0 ? error : EIO;
    return ok;
}

void AbandonToolOutput(ToolOutput* output)
{
    // Kept so that the caller can still report why it gave up.
    int error = errno;
    if (output->stream != nullptr && !output->toStdout)
        fclose(output->stream);
    else if (output->toStdout)
        fflush(stdout);
    output->stream = nullptr;
    if (output->partial[0] != '\0')
        unlink(output->partial);
    output->partial[0] = '\0';
    errno = error;
}
