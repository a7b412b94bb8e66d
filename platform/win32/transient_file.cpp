// Windows implementation of the transient files of platform.h: the file's delete disposition is set at
// once and called off only at the commit, so the system removes it when the process ends before that.
#include "platform.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <stdlib.h>
#include <string.h>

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
    BackgroundFlush* flush = (BackgroundFlush*)file->flusher;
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

int TransientFileCreate(const char* path, TransientFile* file)
{
    memset(file, 0, sizeof *file);
    // DELETE access lets the disposition be set and cleared on this handle; sharing delete lets the file
    // be renamed while it is still open.
    HANDLE handle = CreateFileA(path, GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE, NULL, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, NULL);
    if (handle == INVALID_HANDLE_VALUE)
        return 0;
    // Where the file system cannot mark it (none that Windows runs a game from), the file still works; a
    // rerun then empties it again under the same name.
    SetDeleteDisposition(handle, TRUE);
    int descriptor = _open_osfhandle((intptr_t)handle, _O_BINARY | _O_WRONLY);
    if (descriptor == -1) {
        CloseHandle(handle);
        return 0;
    }
    file->stream = _fdopen(descriptor, "wb");
    if (file->stream == NULL) {
        _close(descriptor);
        return 0;
    }
    file->handle = (void*)handle;
    return 1;
}

void TransientFileFlushAhead(TransientFile* file)
{
    // Without a thread (no memory, no handle) the seal alone flushes, as it always does.
    if (file->flusher == NULL)
        file->flusher = StartBackgroundFlush((HANDLE)file->handle);
    if (file->flusher != NULL)
        SetEvent(((BackgroundFlush*)file->flusher)->wake);
}

int TransientFileSeal(TransientFile* file, uint64_t expectedSize)
{
    StopBackgroundFlush(file);
    // A stream's close can report success after its last flush failed (a full disk under Wine), and a
    // write can take fewer bytes than asked without an error: only the size on disk tells.
    if (ferror(file->stream) || fflush(file->stream) != 0)
        return 0;
    if (!FlushFileBuffers((HANDLE)file->handle))
        return 0;
    LARGE_INTEGER size;
    if (!GetFileSizeEx((HANDLE)file->handle, &size))
        return 0;
    return (uint64_t)size.QuadPart == expectedSize;
}

int TransientFileCommit(TransientFile* file, const char* path, const char* targetPath)
{
    StopBackgroundFlush(file);
    int renamed = SetDeleteDisposition((HANDLE)file->handle, FALSE)
                  && MoveFileExA(path, targetPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!renamed)
        SetDeleteDisposition((HANDLE)file->handle, TRUE);
    int closed = fclose(file->stream) == 0;
    file->stream = NULL;
    file->handle = NULL;
    if (!renamed)
        DeleteFileA(path);
    return renamed && closed;
}

void TransientFileDiscard(TransientFile* file, const char* path)
{
    StopBackgroundFlush(file);
    if (file->stream != NULL)
        fclose(file->stream);
    file->stream = NULL;
    file->handle = NULL;
    DeleteFileA(path);
}
