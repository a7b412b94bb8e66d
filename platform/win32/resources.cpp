// Windows implementation of resources.h.
#include "resources.h"

#include <windows.h>

int FindModuleResource(void* module, uint32_t id, const char* type, const unsigned char** bytes, uint32_t* size)
{
    HMODULE instance = (HMODULE)module;
    // Only the low 16 bits of id choose the resource: 0x70071 finds the one numbered 0x71, which
    // is 113.
    HRSRC resource = FindResourceA(instance, MAKEINTRESOURCEA(id & 0xFFFF), type);
    if (resource == NULL)
        return 0;
    DWORD length = SizeofResource(instance, resource);
    HGLOBAL loaded = LoadResource(instance, resource);
    if (loaded == NULL)
        return 0;
    const void* locked = LockResource(loaded);
    // A null pointer is a failure only when there are bytes to read; an empty resource still
    // succeeds, with size 0.
    if (locked == NULL && length != 0)
        return 0;
    *bytes = (const unsigned char*)locked;
    *size = length;
    return 1;
}
