// POSIX twin of resources.h, for host builds: a resource is a file of the resource folder, read whole on
// first use and kept for the life of the process, as a module keeps its resources mapped.
#include "resources.h"
#include "game_path.h"
#include "resource_folder.h"
#include "twin_calls.h"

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

static LoadedResource* Load(uint32_t number, const char* type)
{
    char path[PATH_SIZE + 32];
    snprintf(path, sizeof path, "%s/%s/%u", sFolder, type, (unsigned)number);
    FILE* file = fopen(path, "rb");
    if (file == nullptr)
        return nullptr;
    LoadedResource* resource = (LoadedResource*)calloc(1, sizeof *resource);
    long size = -1;
    if (resource != nullptr && fseek(file, 0, SEEK_END) == 0)
        size = ftell(file);
    if (size >= 0 && fseek(file, 0, SEEK_SET) == 0)
        resource->bytes = (unsigned char*)malloc((size_t)size + 1);
    if (resource == nullptr || resource->bytes == nullptr
        || fread(resource->bytes, 1, (size_t)size, file) != (size_t)size) {
        fclose(file);
        if (resource != nullptr)
            free(resource->bytes);
        free(resource);
        return nullptr;
    }
    fclose(file);
    resource->number = number;
    snprintf(resource->type, sizeof resource->type, "%s", type);
    resource->size = (uint32_t)size;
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
