// Stand-in of resources.h for host tests: a resource is a file of the resource folder, read whole on
// first use and kept for the life of the process, as a module keeps its resources mapped.
#include "resources.h"
#include "twin_inside.h"
#include "path_buffer.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct LoadedResource {
    uint32_t number;
    char type[16];
    unsigned char* bytes;
    uint32_t size;
    LoadedResource* next;
};

static char sFolder[PATH_SIZE];
static LoadedResource* sLoaded;

void TwinUseResourceFolder(const char* folder)
{
    snprintf(sFolder, sizeof sFolder, "%s", folder);
}

// The file's bytes, with one byte more so that an empty resource has a buffer too; null when unreadable.
static unsigned char* ReadWhole(FILE* file, uint32_t* size)
{
    if (fseek(file, 0, SEEK_END) != 0)
        return nullptr;
    long length = ftell(file);
    if (length < 0 || length > 0x7FFFFFFF || fseek(file, 0, SEEK_SET) != 0)
        return nullptr;
    unsigned char* bytes = (unsigned char*)malloc((size_t)length + 1);
    if (bytes != nullptr && fread(bytes, 1, (size_t)length, file) != (size_t)length) {
        free(bytes);
        return nullptr;
    }
    *size = (uint32_t)length;
    return bytes;
}

static LoadedResource* Load(uint32_t number, const char* type)
{
    char path[PATH_SIZE + 32];
    snprintf(path, sizeof path, "%s/%s/%u", sFolder, type, (unsigned)number);
    FILE* file = fopen(path, "rb");
    if (file == nullptr)
        return nullptr;
    LoadedResource* resource = (LoadedResource*)calloc(1, sizeof *resource);
    if (resource != nullptr)
        resource->bytes = ReadWhole(file, &resource->size);
    fclose(file);
    if (resource == nullptr || resource->bytes == nullptr) {
        free(resource);
        return nullptr;
    }
    resource->number = number;
    snprintf(resource->type, sizeof resource->type, "%s", type);
    resource->next = sLoaded;
    sLoaded = resource;
    return resource;
}

int FindModuleResource(void*, uint32_t id, const char* type, const unsigned char** bytes, uint32_t* size)
{
    TwinCallFails(TWIN_CALL_OTHER);
    uint32_t number = id & 0xFFFF;
    LoadedResource* resource = sLoaded;
    while (resource != nullptr && (resource->number != number || strcmp(resource->type, type) != 0))
        resource = resource->next;
    if (resource == nullptr)
        resource = Load(number, type);
    if (resource == nullptr)
        return 0;
    *bytes = resource->bytes;
    *size = resource->size;
    return 1;
}
