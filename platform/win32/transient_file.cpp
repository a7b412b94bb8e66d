// Windows implementation of transient_file.h: the file's delete disposition is set at once and called off
// only at the commit, so the system removes it when the process ends before that. The file is created new,
// never opened over something at its name, is shared with no writer and no deleter, and is renamed and
// removed through its own handle, so that no other program can put anything in its place meanwhile.
#include "transient_file.h"
#include "answering_wait.h"
#include "checked_files.h"
#include "files.h"
#include "path_buffer.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum FlushState { FLUSH_NONE, FLUSH_QUEUED, FLUSH_DONE, FLUSH_FAILED };

struct TransientFile {
    FILE* stream;                 // binary writing; closing it closes the file
    HANDLE handle;                // the system's handle of the file
    volatile LONG flushState;     // FLUSH_QUEUED while the flusher has it, queued or under way
    TransientFile* nextQueued;    // the flusher's queue
    int sealedAhead;              // the commit waits for the flush TransientFileSealAhead asked for
    LARGE_INTEGER sealedChange;   // the change time and size at the seal: any later write moves them on
    LARGE_INTEGER sealedSize;
    char path[PATH_SIZE];
};

// One thread, started at the first request, brings files to the disk in the order they are asked for while
// the writer goes on: the disk takes a large file's data as it comes instead of all of it at the seal, and
// a small file's flush runs during the next file's work. One thread for all: under Wine starting and
// ending one costs more than a small file's flush.
static struct {
    SRWLOCK lock;           // guards the queue
    TransientFile* first;   // the queue, in the order asked
    TransientFile* last;
    HANDLE work;       // auto-reset: set when the queue gains a file
    HANDLE progress;   // auto-reset: set after each flush
    int started;       // 1 running, -1 could not be started
} sFlusher = {SRWLOCK_INIT, NULL, NULL, NULL, NULL, 0};

static DWORD WINAPI FlusherThread(void*)
{
    while (WaitForSingleObject(sFlusher.work, INFINITE) == WAIT_OBJECT_0) {
        for (;;) {
            AcquireSRWLockExclusive(&sFlusher.lock);
            TransientFile* file = sFlusher.first;
            if (file != NULL) {
                sFlusher.first = file->nextQueued;
                if (sFlusher.first == NULL)
                    sFlusher.last = NULL;
            }
            ReleaseSRWLockExclusive(&sFlusher.lock);
            if (file == NULL)
                break;
            InterlockedExchange(&file->flushState, FlushFileBuffers(file->handle) ? FLUSH_DONE : FLUSH_FAILED);
            SetEvent(sFlusher.progress);
        }
    }
    return 0;
}

static int StartFlusher(void)
{
    if (sFlusher.started == 0) {
        sFlusher.started = -1;
        sFlusher.work = CreateEventA(NULL, FALSE, FALSE, NULL);
        sFlusher.progress = CreateEventA(NULL, FALSE, FALSE, NULL);
        HANDLE thread = NULL;
        if (sFlusher.work != NULL && sFlusher.progress != NULL)
            thread = CreateThread(NULL, 64 << 10, FlusherThread, NULL, STACK_SIZE_PARAM_IS_A_RESERVATION, NULL);
        if (thread != NULL) {
            CloseHandle(thread);   // it runs until the process ends
            sFlusher.started = 1;
        }
    }
    return sFlusher.started == 1;
}

// Waits until the flusher no longer has the file, before it is flushed here, asked again, or closed.
static void WaitForFlusher(TransientFile* file)
{
    while (file->flushState == FLUSH_QUEUED)
        WaitAnswering(sFlusher.progress);
}

// Hands the file to the flusher, unless it already has it or a flush failed; 0 without a flusher (no thread
// could be started).
static int RequestFlush(TransientFile* file)
{
    if (file->flushState == FLUSH_QUEUED || file->flushState == FLUSH_FAILED)
        return 1;   // a flush ahead under way (the seal asks again), or a failure the seal reports
    if (!StartFlusher())
        return 0;
    file->flushState = FLUSH_QUEUED;
    file->nextQueued = NULL;
    AcquireSRWLockExclusive(&sFlusher.lock);
    if (sFlusher.last != NULL)
        sFlusher.last->nextQueued = file;
    else
        sFlusher.first = file;
    sFlusher.last = file;
    ReleaseSRWLockExclusive(&sFlusher.lock);
    SetEvent(sFlusher.work);
    return 1;
}

// Brings the file to the disk and returns once it is there: through the flusher, which makes every flush of
// the process but where no thread could be started; 0 when the flush failed.
static int FlushNow(TransientFile* file)
{
    WaitForFlusher(file);
    if (file->flushState == FLUSH_FAILED)
        return 0;
    file->flushState = FLUSH_NONE;
    if (!RequestFlush(file))
        return FlushFileBuffers(file->handle) != 0;
    WaitForFlusher(file);
    return file->flushState == FLUSH_DONE;
}

// Closes the stream (and with it the file), removes the file when asked to (through its handle: its name
// may lead elsewhere by now), and frees the record; 1 when the close succeeded.
static int CloseAndFree(TransientFile* file, int remove)
{
    WaitForFlusher(file);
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
    HANDLE handle = OpenInGameFolder(path, GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL);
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
    // Without a flusher the seal alone flushes, as it always does.
    RequestFlush(file);
}

static int ChangeAndSize(HANDLE handle, LARGE_INTEGER* change, LARGE_INTEGER* size)
{
    FILE_BASIC_INFO basic;
    if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) || !GetFileSizeEx(handle, size))
        return 0;
    *change = basic.ChangeTime;
    return 1;
}

// A stream's close can report success after its last flush failed (a full disk under Wine), and a write can
// take fewer bytes than asked without an error: only the size the system holds tells.
static int HandedOverWhole(TransientFile* file, uint64_t expectedSize)
{
    if (ferror(file->stream) || fflush(file->stream) != 0)
        return 0;
    return ChangeAndSize(file->handle, &file->sealedChange, &file->sealedSize)
           && (uint64_t)file->sealedSize.QuadPart == expectedSize;
}

// A failed flush is not tried again: after a failure the system may report a later one as a success.
int TransientFileSeal(TransientFile* file, uint64_t expectedSize)
{
    WaitForFlusher(file);
    return file->flushState != FLUSH_FAILED && HandedOverWhole(file, expectedSize) && FlushNow(file);
}

int TransientFileSealAhead(TransientFile* file, uint64_t expectedSize)
{
    // A flush ahead under way may have begun before the last bytes: only one asked for after the seal counts.
    WaitForFlusher(file);
    if (file->flushState == FLUSH_FAILED || !HandedOverWhole(file, expectedSize))
        return 0;
    file->flushState = FLUSH_NONE;
    file->sealedAhead = 1;
    return 1;
}

// The seal ahead's work: nothing asks for its flush; should it take its name after all, its commit makes it.
int TransientFileSealUnflushed(TransientFile* file, uint64_t expectedSize)
{
    return TransientFileSealAhead(file, expectedSize);
}

// Whether path leads to the open file: no other program can rename it under Windows, but under Wine one
// outside it could have moved the file away and put something at its name.
static int IsAt(HANDLE handle, const char* path)
{
    HANDLE named = OpenGameFile(path, FILE_READ_ATTRIBUTES, SHARE_ALL, NULL);
    if (named == INVALID_HANDLE_VALUE)
        return 0;
    int same = SameFileInFolder(named, handle);
    CloseHandle(named);
    return same;
}

int TransientFileSettle(TransientFile* file)
{
    // A file sealed ahead reaches the disk before it takes its name, whether its flush ran ahead or not.
    WaitForFlusher(file);
    if (file->sealedAhead && file->flushState != FLUSH_DONE && !FlushNow(file))
        return 0;
    file->sealedAhead = 0;
    return 1;
}

FILE* TransientFileRead(const TransientFile* file)
{
    // The stream's own buffer may still hold bytes the system has not seen.
    if (fflush(file->stream) != 0)
        return NULL;
    HANDLE process = GetCurrentProcess();
    HANDLE copy;
    if (!DuplicateHandle(process, file->handle, process, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return NULL;
    // The copy shares the file's position with the writer's handle, which is done with it.
    LARGE_INTEGER start;
    start.QuadPart = 0;
    if (!SetFilePointerEx(copy, start, NULL, FILE_BEGIN)) {
        CloseHandle(copy);
        return NULL;
    }
    return ReadingStreamOf(copy);
}

// 100-nanosecond ticks between 1601-01-01 and 1970-01-01.
static const ULONGLONG kUnixEpochTicks = 116444736000000000ULL;

int TransientFileFacts(const TransientFile* file, uint32_t* size, int32_t* writeTime)
{
    FILETIME written;
    LARGE_INTEGER bytes;
    if (!GetFileTime(file->handle, NULL, NULL, &written) || !GetFileSizeEx(file->handle, &bytes)
        || bytes.QuadPart > 0xFFFFFFFF)
        return 0;
    ULONGLONG ticks = ((ULONGLONG)written.dwHighDateTime << 32) | written.dwLowDateTime;
    *writeTime = (int32_t)(((LONGLONG)ticks - (LONGLONG)kUnixEpochTicks) / 10000000);
    *size = (uint32_t)bytes.QuadPart;
    return 1;
}

int TransientFileUnchanged(const TransientFile* file)
{
    LARGE_INTEGER change, size;
    return ChangeAndSize(file->handle, &change, &size) && change.QuadPart == file->sealedChange.QuadPart
           && size.QuadPart == file->sealedSize.QuadPart;
}

// Gives the sealed, still open file the name targetPath. A read-only target (a CD copy) is cleared first;
// a link at targetPath is replaced itself, never what it leads to.
static int PutInPlace(TransientFile* file, const char* targetPath)
{
    if (!TransientFileSettle(file))
        return 0;
    if (!IsAt(file->handle, file->path))
        return 0;
    HANDLE target = OpenGameFile(targetPath, FILE_READ_ATTRIBUTES, SHARE_ALL, NULL);
    if (target != INVALID_HANDLE_VALUE) {
        ClearReadOnlyOf(target, targetPath);
        CloseHandle(target);
    }
    // The rename refuses a game folder whose name now leads elsewhere.
    int renamed = SetDeleteDisposition(file->handle, FALSE) && RenameByHandle(file->handle, targetPath, TRUE);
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

void TransientFileDiscard(TransientFile* file)
{
    if (file != NULL)
        CloseAndFree(file, 1);
}
