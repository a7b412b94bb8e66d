#include "transient_file.h"

#include <fcntl.h>
#include <io.h>
#include <string.h>

static int SetDeleteDisposition(HANDLE handle, BOOL remove)
{
    FILE_DISPOSITION_INFO disposition;
    disposition.DeleteFile = remove;
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

int TransientFileCreate(const char* path, TransientFile* file)
{
    memset(file, 0, sizeof *file);
    // DELETE access is what lets the disposition be set and cleared on this handle.
    HANDLE handle = CreateFileA(path, GENERIC_WRITE | DELETE, FILE_SHARE_READ, NULL, CREATE_ALWAYS,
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
    file->handle = handle;
    return 1;
}

int TransientFileSeal(TransientFile* file, uint64_t expectedSize)
{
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

int TransientFileKeep(TransientFile* file)
{
    int kept = SetDeleteDisposition(file->handle, FALSE);
    int closed = fclose(file->stream) == 0;
    file->stream = NULL;
    file->handle = NULL;
    return kept && closed;
}

void TransientFileDiscard(TransientFile* file, const char* path)
{
    if (file->stream != NULL)
        fclose(file->stream);
    file->stream = NULL;
    file->handle = NULL;
    DeleteFileA(path);
}
