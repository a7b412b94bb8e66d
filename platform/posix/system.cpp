// POSIX twin of the streams, transient files, removal and fatal box of platform.h, for host builds. The
// streams the archive code opens are kept in a short list, so that a fatal exit closes exactly those; a
// transient file not yet committed is removed at the process's normal end (a kill is the host's to judge).
#include "platform.h"
#include "fatal_hook.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { OPEN_STREAMS_ROOM = 16 };

static FILE* sOpenStreams[OPEN_STREAMS_ROOM];
static char sTransientPaths[OPEN_STREAMS_ROOM][PATH_SIZE];   // by the stream's slot; empty when committed
static FatalExitHandler sFatalHandler;

static int Track(FILE* stream, const char* transientPath)
{
    for (int i = 0; i < OPEN_STREAMS_ROOM; i++) {
        if (sOpenStreams[i] == nullptr) {
            sOpenStreams[i] = stream;
            snprintf(sTransientPaths[i], PATH_SIZE, "%s", transientPath ? transientPath : "");
            return 1;
        }
    }
    return 0;
}

// Closes a tracked stream; returns fclose's result.
static int Untrack(FILE* stream)
{
    for (int i = 0; i < OPEN_STREAMS_ROOM; i++) {
        if (sOpenStreams[i] == stream) {
            sOpenStreams[i] = nullptr;
            sTransientPaths[i][0] = '\0';
        }
    }
    return fclose(stream);
}

FILE* StreamOpenRead(const char* path)
{
    FILE* stream = fopen(path, "rb");
    if (stream != nullptr && !Track(stream, nullptr)) {
        fclose(stream);
        return nullptr;
    }
    return stream;
}

void StreamClose(FILE* stream)
{
    Untrack(stream);
}

int StreamSeek(FILE* stream, uint64_t offset)
{
    return fseeko(stream, (off_t)offset, SEEK_SET) == 0;
}

int StreamSize(FILE* stream, uint64_t* size)
{
    if (fseeko(stream, 0, SEEK_END) != 0)
        return 0;
    off_t end = ftello(stream);
    if (end < 0)
        return 0;
    *size = (uint64_t)end;
    return 1;
}

// What the system does on Windows for a transient file that is still open when the process ends.
static void RemoveUncommittedFiles(void)
{
    for (int i = 0; i < OPEN_STREAMS_ROOM; i++) {
        if (sOpenStreams[i] == nullptr)
            continue;
        fclose(sOpenStreams[i]);
        sOpenStreams[i] = nullptr;
        if (sTransientPaths[i][0] != '\0')
            unlink(sTransientPaths[i]);
        sTransientPaths[i][0] = '\0';
    }
}

void CloseAllStreams(void)
{
    RemoveUncommittedFiles();
}

int TransientFileCreate(const char* path, TransientFile* file)
{
    static int registered;
    if (!registered)
        registered = atexit(RemoveUncommittedFiles) == 0;
    memset(file, 0, sizeof *file);
    FILE* stream = fopen(path, "wb");
    if (stream == nullptr)
        return 0;
    if (!Track(stream, path)) {
        fclose(stream);
        unlink(path);
        return 0;
    }
    file->stream = stream;
    return 1;
}

// The host tests need no head start: the seal's flush is all there is.
void TransientFileFlushAhead(TransientFile*) {}

int TransientFileSeal(TransientFile* file, uint64_t expectedSize)
{
    if (ferror(file->stream) || fflush(file->stream) != 0 || fsync(fileno(file->stream)) != 0)
        return 0;
    struct stat info;
    return fstat(fileno(file->stream), &info) == 0 && (uint64_t)info.st_size == expectedSize;
}

int TransientFileCommit(TransientFile* file, const char* path, const char* targetPath)
{
    int renamed = rename(path, targetPath) == 0;
    int closed = Untrack(file->stream) == 0;
    file->stream = nullptr;
    if (!renamed)
        unlink(path);
    return renamed && closed;
}

void TransientFileDiscard(TransientFile* file, const char* path)
{
    if (file->stream != nullptr)
        Untrack(file->stream);
    file->stream = nullptr;
    unlink(path);
}

void RemoveFile(const char* path)
{
    unlink(path);
}

void SetFatalExitHandler(FatalExitHandler handler)
{
    sFatalHandler = handler;
}

void ShowFatalBoxAndExit(int exitCode, const char* text)
{
    fputs(text, stderr);
    if (sFatalHandler != nullptr)
        sFatalHandler(exitCode, text);
    exit(exitCode);
}
