// Stand-in of transient_file.h for host tests: a transient file not yet committed is removed at the
// process's normal end, a fatal exit or a kill made by twin.h (a kill from outside is the host's to
// judge). The open ones are chained. Writes, the seal's flush and size, the flush of a file sealed ahead
// (made by TransientFileFlushAhead, or else by its commit) and the commit's rename are calls that
// twin.h can fail.
#include "transient_file.h"
#include "twin_inside.h"
#include "path_buffer.h"
#include "files.h"
#include "game_folder.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdio_ext.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

struct TransientFile {
    FILE* stream;
    int failed;            // a write or a flush failed: the seal, or the commit of a file sealed ahead, fails too
    int sealedAhead;       // checked without its flush, which is still to be made
    struct stat sealed;    // as it was at its seal
    TransientFile* next;   // the file opened before this one and still open
    char path[PATH_SIZE];
};

static TransientFile* sOpenFiles;

static void Unchain(TransientFile* file)
{
    for (TransientFile** link = &sOpenFiles; *link != nullptr; link = &(*link)->next) {
        if (*link == file) {
            *link = file->next;
            return;
        }
    }
}

// Removes the file when asked to (through its descriptor: its name may lead elsewhere by now), then closes
// and frees it; 1 when the close succeeded.
static int CloseAndFree(TransientFile* file, int remove)
{
    if (remove)
        RemoveNameOf(fileno(file->stream), file->path);
    Unchain(file);
    int closed = fclose(file->stream) == 0;
    free(file);
    return closed;
}

void RemoveOpenTransientFiles(void)
{
    while (sOpenFiles != nullptr)
        CloseAndFree(sOpenFiles, 1);
}

TransientFile* TransientFileCreateNew(const char* path, size_t bufferSize, int* taken)
{
    if (taken != nullptr)
        *taken = 0;
    static int registered;
    if (!registered)
        registered = atexit(RemoveOpenTransientFiles) == 0;
    TwinCallFails(TWIN_CALL_OTHER);
    TransientFile* file = (TransientFile*)calloc(1, sizeof *file);
    if (file == nullptr || !CopyPath(file->path, path)) {
        free(file);
        return nullptr;
    }
    // O_EXCL fails on anything at the name, a dangling link included, which is never opened.
    int descriptor = open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor >= 0)
        file->stream = fdopen(descriptor, "wb");
    if (file->stream == nullptr) {
        if (taken != nullptr)
            *taken = errno == EEXIST;
        if (descriptor >= 0)
            close(descriptor);
        free(file);
        return nullptr;
    }
    if (bufferSize != 0)
        setvbuf(file->stream, nullptr, _IOFBF, bufferSize);
    TwinDiskNoteFile(TWIN_DISK_CREATE, descriptor, path);
    file->next = sOpenFiles;
    sOpenFiles = file;
    return file;
}

static int Write(TransientFile* file, const void* bytes, size_t count)
{
    int taken = !TwinCallFails(TWIN_CALL_WRITE) && (count == 0 || fwrite(bytes, count, 1, file->stream) == 1);
    if (!taken)
        file->failed = 1;
    TwinDiskNoteFile(TWIN_DISK_WRITE, fileno(file->stream), nullptr);
    return taken;
}

int TransientFileWrite(TransientFile* file, const void* bytes, size_t count)
{
    return Write(file, bytes, count);
}

int TransientFileWriteAt(TransientFile* file, uint64_t offset, const void* bytes, size_t count)
{
    if (fseeko(file->stream, (off_t)offset, SEEK_SET) != 0) {
        file->failed = 1;
        return 0;
    }
    return Write(file, bytes, count);
}

// The flush of a file sealed ahead, made once, in the caller's thread: nothing here runs beside the work.
static int FlushSealed(TransientFile* file)
{
    if (file->sealedAhead) {
        file->sealedAhead = 0;
        if (TwinCallFails(TWIN_CALL_FLUSH) || fsync(fileno(file->stream)) != 0)
            file->failed = 1;
        else
            TwinDiskNoteFile(TWIN_DISK_FLUSH, fileno(file->stream), nullptr);
    }
    return !file->failed;
}

// A file still being written needs no head start here: its seal's flush is all there is.
void TransientFileFlushAhead(TransientFile* file)
{
    FlushSealed(file);
}

int TransientFileSeal(TransientFile* file, uint64_t expectedSize)
{
    if (TwinCallFails(TWIN_CALL_FLUSH)) {
        __fpurge(file->stream);   // as on a full disk: what the stream still held never reaches the file
        file->failed = 1;
    }
    if (file->failed || ferror(file->stream) || fflush(file->stream) != 0 || fsync(fileno(file->stream)) != 0)
        return 0;
    TwinDiskNoteFile(TWIN_DISK_FLUSH, fileno(file->stream), nullptr);
    return !TwinCallFails(TWIN_CALL_SIZE) && fstat(fileno(file->stream), &file->sealed) == 0
           && (uint64_t)file->sealed.st_size == expectedSize;
}

int TransientFileSealAhead(TransientFile* file, uint64_t expectedSize)
{
    if (file->failed || ferror(file->stream) || fflush(file->stream) != 0)
        return 0;
    if (TwinCallFails(TWIN_CALL_SIZE) || fstat(fileno(file->stream), &file->sealed) != 0
        || (uint64_t)file->sealed.st_size != expectedSize)
        return 0;
    file->sealedAhead = 1;
    return 1;
}

int TransientFileSettle(TransientFile* file)
{
    return FlushSealed(file);
}

FILE* TransientFileRead(const TransientFile* file)
{
    TwinCallFails(TWIN_CALL_OTHER);
    if (fflush(file->stream) != 0)
        return nullptr;
    // A descriptor of its own, so that the reading position is the stream's alone.
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fileno(file->stream));
    int descriptor = open(link, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    FILE* stream = fdopen(descriptor, "rb");
    if (stream == nullptr)
        close(descriptor);
    return stream;
}

int TransientFileFacts(const TransientFile* file, uint32_t* size, int32_t* writeTime)
{
    struct stat info;
    if (fstat(fileno(file->stream), &info) != 0 || info.st_size > 0xFFFFFFFF)
        return 0;
    *size = (uint32_t)info.st_size;
    *writeTime = (int32_t)info.st_mtime;
    return 1;
}

int TransientFileUnchanged(const TransientFile* file)
{
    struct stat now;
    return fstat(fileno(file->stream), &now) == 0 && now.st_size == file->sealed.st_size
           && now.st_ctim.tv_sec == file->sealed.st_ctim.tv_sec && now.st_ctim.tv_nsec == file->sealed.st_ctim.tv_nsec;
}

// The rename is by name: it is made only while the file's own name still leads to it, as Win32 checks
// before its rename through the handle, and never over a pipe or a socket, which Wine refuses to replace.
static int PutInPlace(TransientFile* file, const char* targetPath)
{
    if (!FlushSealed(file) || TwinCallFails(TWIN_CALL_RENAME) || fflush(file->stream) != 0
        || !NameLeadsTo(fileno(file->stream), file->path) || !GameFolderInPlace() || FileIsSpecial(targetPath)
        || rename(file->path, targetPath) != 0)
        return 0;
    TwinDiskNoteFile(TWIN_DISK_RENAME, fileno(file->stream), targetPath);
    return 1;
}

// The seal ahead's work: nothing asks for its flush; should it take its name after all, its commit makes it.
int TransientFileSealUnflushed(TransientFile* file, uint64_t expectedSize)
{
    return TransientFileSealAhead(file, expectedSize);
}

int TransientFileCommit(TransientFile* file, const char* targetPath)
{
    int renamed = PutInPlace(file, targetPath);
    int closed = CloseAndFree(file, !renamed);
    return renamed && closed;
}

void TransientFileDiscard(TransientFile* file)
{
    TwinCallFails(TWIN_CALL_OTHER);
    if (file != nullptr)
        CloseAndFree(file, 1);
}
