// Stand-in of registry.h for host tests, over the folder that twin.h describes, with the calls a test
// uses to lay out and read back that registry.
#include "registry.h"
#include "twin_inside.h"
#include "path_buffer.h"

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { VALUE_ROOM = 4096 };

static char sFolder[PATH_SIZE];

void TwinUseRegistryFolder(const char* folder)
{
    snprintf(sFolder, sizeof sFolder, "%s", folder);
}

// The key's directory, or with valueName its value's file; 0 when the path does not fit.
static int StorePath(RegistryRoot root, const char* subKey, const char* valueName, char path[2 * PATH_SIZE])
{
    int length = snprintf(path, 2 * PATH_SIZE, "%s/%lx/%s%s%s", sFolder, (unsigned long)(uintptr_t)root, subKey,
                          valueName ? "/" : "", valueName ? valueName : "");
    if (length < 0 || length >= 2 * PATH_SIZE)
        return 0;
    for (char* c = path + strlen(sFolder); *c != '\0'; c++) {
        if (*c == '\\')
            *c = '/';
    }
    return 1;
}

static int KeyExists(RegistryRoot root, const char* subKey)
{
    char path[2 * PATH_SIZE];
    struct stat info;
    return StorePath(root, subKey, nullptr, path) && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// Reads a value file; the data's length, or -1 when the value is not there or longer than room.
static long ReadValue(RegistryRoot root, const char* subKey, const char* valueName, uint32_t* type, void* data,
                      uint32_t room, int* tooLong)
{
    char path[2 * PATH_SIZE];
    unsigned char stored[4 + VALUE_ROOM + 1];
    *tooLong = 0;
    if (!StorePath(root, subKey, valueName, path))
        return -1;
    FILE* file = fopen(path, "rb");
    if (file == nullptr)
        return -1;
    size_t got = fread(stored, 1, sizeof stored, file);
    fclose(file);
    if (got < 4 || got > 4 + VALUE_ROOM)
        return -1;
    *type = (uint32_t)stored[0] | (uint32_t)stored[1] << 8 | (uint32_t)stored[2] << 16 | (uint32_t)stored[3] << 24;
    size_t size = got - 4;
    if (size > room) {
        *tooLong = 1;
        return -1;
    }
    memcpy(data, stored + 4, size);
    return (long)size;
}

int TwinCreateRegistryKey(RegistryRoot root, const char* subKey)
{
    char path[2 * PATH_SIZE];
    if (!StorePath(root, subKey, nullptr, path))
        return 0;
    for (char* c = path + 1; *c != '\0'; c++) {
        if (*c == '/') {
            *c = '\0';
            mkdir(path, 0755);
            *c = '/';
        }
    }
    mkdir(path, 0755);
    return KeyExists(root, subKey);
}

int TwinSetRegistryValue(RegistryRoot root, const char* subKey, const char* valueName, uint32_t type, const void* data,
                         uint32_t size)
{
    char path[2 * PATH_SIZE], partial[2 * PATH_SIZE + 8];
    if (size > VALUE_ROOM || !KeyExists(root, subKey) || !StorePath(root, subKey, valueName, path))
        return 0;
    // Written beside and renamed into place: a value is there whole or not at all, as in the registry.
    snprintf(partial, sizeof partial, "%s.new", path);
    FILE* file = fopen(partial, "wb");
    if (file == nullptr)
        return 0;
    unsigned char head[4] = {(unsigned char)type, (unsigned char)(type >> 8), (unsigned char)(type >> 16),
                             (unsigned char)(type >> 24)};
    int written = fwrite(head, 4, 1, file) == 1 && (size == 0 || fwrite(data, size, 1, file) == 1);
    written &= fclose(file) == 0;
    if (!written || rename(partial, path) != 0) {
        unlink(partial);
        return 0;
    }
    return 1;
}

int TwinGetRegistryValue(RegistryRoot root, const char* subKey, const char* valueName, uint32_t* type, void* data,
                         uint32_t room, uint32_t* size)
{
    int tooLong;
    long length = ReadValue(root, subKey, valueName, type, data, room, &tooLong);
    if (length < 0)
        return 0;
    *size = (uint32_t)length;
    return 1;
}

RegistryStatus ReadRegistryValue(RegistryRoot root, const char* subKey, const char* valueName, char* buffer,
                                 uint32_t bufferSize, uint32_t)
{
    TwinCallFails(TWIN_CALL_OTHER);
    if (bufferSize == 0)
        return REGISTRY_TOO_LONG;
    memset(buffer, 0, bufferSize);
    if (!KeyExists(root, subKey))
        return REGISTRY_MISSING;
    uint32_t type;
    int tooLong;
    RegistryStatus status = REGISTRY_FOUND;
    if (ReadValue(root, subKey, valueName, &type, buffer, bufferSize, &tooLong) < 0)
        status = tooLong ? REGISTRY_TOO_LONG : REGISTRY_MISSING;
    else if (memchr(buffer, '\0', bufferSize) == nullptr)
        status = REGISTRY_TOO_LONG;   // no terminator inside the buffer
    if (status != REGISTRY_FOUND)
        buffer[0] = '\0';
    return status;
}

void WriteRegistryValues(RegistryRoot root, const char* subKey, const RegistryValue* values, int count)
{
    for (int i = 0; i < count; i++) {
        if (!TwinCallFails(TWIN_CALL_REGISTRY_WRITE)
            && TwinSetRegistryValue(root, subKey, values[i].name, values[i].type, values[i].data, values[i].size))
            TwinDiskNoteRegistry((uint64_t)(uintptr_t)root, subKey, values[i].name, values[i].type, values[i].data,
                                 values[i].size);
    }
}

void SaveRegistryValue(RegistryRoot root, const char* subKey, const char* valueName, SavedRegistryValue* saved)
{
    TwinCallFails(TWIN_CALL_OTHER);
    memset(saved, 0, sizeof *saved);
    if (!KeyExists(root, subKey))
        return;
    int tooLong;
    long length = ReadValue(root, subKey, valueName, &saved->type, saved->data, sizeof saved->data, &tooLong);
    saved->known = !tooLong;
    saved->present = length >= 0;
    saved->size = length >= 0 ? (uint32_t)length : 0;
}

// Putting back is counted, never failed: it undoes, in a key just written, what the run wrote a moment
// before, where the sweep's faults stand for the first write the system refuses.
void RestoreRegistryValue(RegistryRoot root, const char* subKey, const char* valueName, const SavedRegistryValue* saved)
{
    TwinCallFails(TWIN_CALL_OTHER);
    char path[2 * PATH_SIZE];
    if (!saved->known || !KeyExists(root, subKey) || !StorePath(root, subKey, valueName, path))
        return;
    if (saved->present)
        TwinSetRegistryValue(root, subKey, valueName, saved->type, saved->data, saved->size);
    else
        unlink(path);
}
