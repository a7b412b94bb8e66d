// Windows implementation of transient_file.h: the file's delete disposition is set at once and called off
// only at the commit, so the system removes it when the process ends before that.
#include "transient_file.h"
#include "game_path.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct BackgroundFlush;

struct TransientFile {
    FILE* stream;               // binary writing; closing it closes the file
    HANDLE handle;              // the system's handle of the file
    BackgroundFlush* flusher;   // the background flush of TransientFileFlushAhead; null until first asked for
    char path[PATH_SIZE];
};

// A thread that flushes the file each time it is woken, while the writer goes on: the disk then takes
// the data as it comes instead of all of it at the seal.
struct BackgroundFlush {
    HANDLE file;
    HANDLE wake;   // auto-reset: wakes taken while a flush runs fold into one more flush
    HANDLE thread;
    volatile LONG stop;
};

static DWORD WINAPI BackgroundFlushThread(void* parameter)
{
    BackgroundFlush* flush = (BackgroundFlush*)parameter;
    while (WaitForSingleObject(flush->wake, INFINITE) == WAIT_OBJECT_0 && !flush->stop)
        FlushFileBuffers(flush->file);
    return 0;
}

static BackgroundFlush* StartBackgroundFlush(HANDLE file)
{
    BackgroundFlush* flush = (BackgroundFlush*)calloc(1, sizeof *flush);
    if (flush == NULL)
        return NULL;
    flush->file = file;
    flush->wake = CreateEventA(NULL, FALSE, FALSE, NULL);
    if (flush->wake != NULL)
        flush->thread = CreateThread(NULL, 0, BackgroundFlushThread, flush, 0, NULL);
    if (flush->thread == NULL) {
        if (flush->wake != NULL)
            CloseHandle(flush->wake);
        free(flush);
        return NULL;
    }
    return flush;
}

// Waits for a flush that is under way and ends the thread, before the file is sealed or closed.
static void StopBackgroundFlush(TransientFile* file)
{
    BackgroundFlush* flush = file->flusher;
    if (flush == NULL)
        return;
    InterlockedExchange(&flush->stop, 1);
    SetEvent(flush->wake);
    WaitForSingleObject(flush->thread, INFINITE);
    CloseHandle(flush->thread);
    CloseHandle(flush->wake);
    free(flush);
    file->flusher = NULL;
}

static int SetDeleteDisposition(HANDLE handle, BOOL remove)
{
    FILE_DISPOSITION_INFO disposition;
    disposition.DeleteFile = remove;
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// Closes the stream (and with it the file), removes the file when asked to, and frees the record; 1 when
// the close succeeded.
static int CloseAndFree(TransientFile* file, int remove)
{
    StopBackgroundFlush(file);
    int closed = fclose(file->stream) == 0;
    if (remove)
        DeleteFileA(file->path);
    free(file);
    return closed;
}

TransientFile* TransientFileCreate(const char* path, size_t bufferSize)
{
    TransientFile* file = (TransientFile*)calloc(1, sizeof *file);
    if (file == NULL || !CopyPath(file->path, path)) {
        free(file);
        return NULL;
    }
    // DELETE access lets the disposition be set and cleared on this handle; sharing delete lets the file
    // be renamed while it is still open.
    HANDLE handle = CreateFileA(path, GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE, NULL, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, NULL);
    if (handle == INVALID_HANDLE_VALUE) {
        free(file);
        return NULL;
    }
    // Where the file system cannot mark it (none that Windows runs a game from), the file still works; a
    // rerun then empties it again under the same name.
    SetDeleteDisposition(handle, TRUE);
    int descriptor = _open_osfhandle((intptr_t)handle, _O_BINARY | _O_WRONLY);
    if (descriptor == -1) {
        CloseHandle(handle);
        free(file);
        return NULL;
    }
    file->stream = _fdopen(descriptor, "wb");
    if (file->stream == NULL) {
        _close(descriptor);
        free(file);
        return NULL;
    }
    file->handle = handle;
    // Under Wine each write is a round trip; a large buffer folds many small writes into few. Without it
    // (no memory) the default buffer serves.
    if (bufferSize != 0)
        setvbuf(file->stream, NULL, _IOFBF, bufferSize);
    return file;
}

int TransientFileWrite(TransientFile* file, const void* bytes, size_t count)
{
    return count == 0 || fwrite(bytes, count, 1, file->stream) == 1;
}

int TransientFileWriteAt(TransientFile* file, uint64_t offset, const void* bytes, size_t count)
{
    return _fseeki64(file->stream, (__int64)offset, SEEK_SET) == 0 && TransientFileWrite(file, bytes, count);
}

void TransientFileFlushAhead(TransientFile* file)
{
    // Without a thread (no memory, no handle) the seal alone flushes, as it always does.
    if (file->flusher == NULL)
        file->flusher = StartBackgroundFlush(file->handle);
    if (file->flusher != NULL)
        SetEvent(file->flusher->wake);
}

int TransientFileSeal(TransientFile* file, uint64_t expectedSize)
{
    StopBackgroundFlush(file);
    // A stream's close can report success after its last flush failed (a full disk under Wine), and a
    // write can take fewer bytes than asked without an error: only the size on disk tells.
    if (ferror(file->stream) || fflush(file->stream) != 0)
        return 0;
    if (!FlushFileBuffers(file->handle))
        return 0;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file->handle, &size))
        return 0;
    return (uint64_t)size.QuadPart == expectedSize;
}

int TransientFileCommit(TransientFile* file, const char* targetPath)
{
    StopBackgroundFlush(file);
    int renamed = SetDeleteDisposition(file->handle, FALSE)
                  && MoveFileExA(file->path, targetPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!renamed)
        SetDeleteDisposition(file->handle, TRUE);
    int closed = CloseAndFree(file, !renamed);
    return renamed && closed;
}

void TransientFileDiscard(TransientFile* file)
{
    if (file != NULL)
        CloseAndFree(file, 1);
}
