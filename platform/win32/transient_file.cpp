// Windows implementation of transient_file.h: the file's delete disposition is set at once and called off
// only at the commit, so the system removes it when the process ends before that. The file is created new,
// never opened over something at its name, is shared with no writer and no deleter, and is renamed and
// removed through its own handle, so that no other program can put anything in its place meanwhile.
#include "transient_file.h"
#include "checked_files.h"
#include "files.h"
#include "game_path.h"
#include "held_file_make.h"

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

// Closes the stream (and with it the file), removes the file when asked to (through its handle: its name
// may lead elsewhere by now), and frees the record; 1 when the close succeeded.
static int CloseAndFree(TransientFile* file, int remove)
{
    StopBackgroundFlush(file);
    int marked = remove && SetDeleteDisposition(file->handle, TRUE);
    int closed = fclose(file->stream) == 0;
    if (remove && !marked)
        RemoveFile(file->path);
    free(file);
    return closed;
}

TransientFile* TransientFileCreateNew(const char* path, size_t bufferSize, int* taken)
{
    if (taken != NULL)
        *taken = 0;
    TransientFile* file = (TransientFile*)calloc(1, sizeof *file);
    if (file == NULL || !CopyPath(file->path, path)) {
        free(file);
        return NULL;
    }
    // DELETE access lets the disposition be set and cleared, and the file be renamed, on this handle; reading
    // lets a queued file be merged through it. CREATE_NEW fails on anything at the name, a dangling link
    // included, where opening it would write through a link or into a file that shares its data.
    HANDLE handle = CreateFileA(path, GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ, NULL, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, NULL);
    if (handle == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (taken != NULL)
            *taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS
                     || GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
        free(file);
        return NULL;
    }
    // Where the file system cannot mark it (none that Windows runs a game from), the file still works; a
    // rerun then removes it as a leftover of its own kind.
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

TransientFile* TransientFileCreate(const char* path, size_t bufferSize)
{
    return TransientFileCreateNew(path, bufferSize, NULL);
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

// Renames the open file through its handle; the name is given whole (no "\\?\" prefix is needed for it).
static int RenameByHandle(HANDLE handle, const char* targetPath)
{
    WCHAR wide[PATH_SIZE];
    int length = MultiByteToWideChar(CP_ACP, 0, targetPath, -1, wide, PATH_SIZE);
    if (length <= 0)
        return 0;
    size_t bytes = sizeof(FILE_RENAME_INFO) + (size_t)length * sizeof(WCHAR);
    FILE_RENAME_INFO* rename = (FILE_RENAME_INFO*)calloc(1, bytes);
    if (rename == NULL)
        return 0;
    rename->ReplaceIfExists = TRUE;
    rename->FileNameLength = (DWORD)(length - 1) * sizeof(WCHAR);
    memcpy(rename->FileName, wide, (size_t)length * sizeof(WCHAR));
    int renamed = SetFileInformationByHandle(handle, FileRenameInfo, rename, (DWORD)bytes) != 0;
    free(rename);
    return renamed;
}

// Whether path leads to the open file: no other program can rename it under Windows, but under Wine one
// outside it could have moved the file away and put something at its name.
static int IsAt(HANDLE handle, const char* path)
{
    HANDLE named = OpenGameFile(path, FILE_READ_ATTRIBUTES, SHARE_ALL, NULL);
    if (named == INVALID_HANDLE_VALUE)
        return 0;
    int same = SameFile(named, handle);
    CloseHandle(named);
    return same;
}

// Gives the sealed, still open file the name targetPath. A read-only target (a CD copy) is cleared first;
// a link at targetPath is replaced itself, never what it leads to.
static int PutInPlace(TransientFile* file, const char* targetPath)
{
    StopBackgroundFlush(file);
    if (!IsAt(file->handle, file->path))
        return 0;
    HANDLE target = OpenGameFile(targetPath, FILE_READ_ATTRIBUTES, SHARE_ALL, NULL);
    if (target != INVALID_HANDLE_VALUE) {
        ClearReadOnlyOf(target, targetPath);
        CloseHandle(target);
    }
    int renamed = SetDeleteDisposition(file->handle, FALSE) && RenameByHandle(file->handle, targetPath);
    if (!renamed)
        SetDeleteDisposition(file->handle, TRUE);
    return renamed;
}

int TransientFileCommit(TransientFile* file, const char* targetPath)
{
    int renamed = PutInPlace(file, targetPath);
    int closed = CloseAndFree(file, !renamed);
    return renamed && closed;
}

int TransientFileCommitHeld(TransientFile* file, const char* targetPath, HeldFile** held)
{
    *held = NULL;
    if (!PutInPlace(file, targetPath)) {
        CloseAndFree(file, 1);
        return 0;
    }
    // The held copy of the handle keeps the file open, shared with no writer, once the stream is closed.
    HANDLE process = GetCurrentProcess();
    HANDLE copy;
    if (DuplicateHandle(process, file->handle, process, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
        *held = HoldFile(copy, targetPath);
        if (*held == NULL)
            CloseHandle(copy);
    }
    return CloseAndFree(file, 0);
}

void TransientFileDiscard(TransientFile* file)
{
    if (file != NULL)
        CloseAndFree(file, 1);
}
