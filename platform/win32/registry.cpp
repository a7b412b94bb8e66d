// Windows implementation of registry.h.
#include "registry.h"

#include <windows.h>
#include <string.h>

RegistryStatus ReadRegistryValue(RegistryRoot root, const char* subKey, const char* valueName, char* buffer,
                                 uint32_t bufferSize, uint32_t type)
{
    if (bufferSize == 0)
        return REGISTRY_TOO_LONG;
    buffer[0] = '\0';
    HKEY key;
    if (RegOpenKeyExA((HKEY)root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return REGISTRY_MISSING;
    // The registry hands back a string's bytes as stored: one stored without its terminator, filling the
    // whole buffer, would leave the buffer unterminated.
    memset(buffer, 0, bufferSize);
    DWORD size = bufferSize;
    DWORD valueType = type;
    LONG status = RegQueryValueExA(key, valueName, NULL, &valueType, (BYTE*)buffer, &size);
    RegCloseKey(key);
    RegistryStatus found = REGISTRY_FOUND;
    if (status == ERROR_MORE_DATA || (status == ERROR_SUCCESS && memchr(buffer, '\0', bufferSize) == NULL))
        found = REGISTRY_TOO_LONG;
    else if (status != ERROR_SUCCESS)
        found = REGISTRY_MISSING;
    if (found != REGISTRY_FOUND)
        buffer[0] = '\0';
    return found;
}

void WriteRegistryValues(RegistryRoot root, const char* subKey, const RegistryValue* values, int count)
{
    HKEY key;
    if (RegOpenKeyExA((HKEY)root, subKey, 0, KEY_WRITE, &key) != ERROR_SUCCESS)
        return;
    for (int i = 0; i < count; i++)
        RegSetValueExA(key, values[i].name, 0, values[i].type, (const BYTE*)values[i].data, values[i].size);
    // The values reach the disk now, not at the system's next save of the hive: a power cut must not keep
    // the new program's name without the version values written before it.
    RegFlushKey(key);
    RegCloseKey(key);
}

void SaveRegistryValue(RegistryRoot root, const char* subKey, const char* valueName, SavedRegistryValue* saved)
{
    memset(saved, 0, sizeof *saved);
    HKEY key;
    if (RegOpenKeyExA((HKEY)root, subKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return;
    DWORD type = 0, size = sizeof saved->data;
    LONG status = RegQueryValueExA(key, valueName, NULL, &type, saved->data, &size);
    RegCloseKey(key);
    if (status == ERROR_FILE_NOT_FOUND) {
        saved->known = 1;
    } else if (status == ERROR_SUCCESS) {
        saved->known = saved->present = 1;
        saved->type = type;
        saved->size = size;
    }
}

void RestoreRegistryValue(RegistryRoot root, const char* subKey, const char* valueName, const SavedRegistryValue* saved)
{
    HKEY key;
    if (!saved->known || RegOpenKeyExA((HKEY)root, subKey, 0, KEY_WRITE, &key) != ERROR_SUCCESS)
        return;
    if (saved->present)
        RegSetValueExA(key, valueName, 0, saved->type, saved->data, saved->size);
    else
        RegDeleteValueA(key, valueName);
    RegFlushKey(key);
    RegCloseKey(key);
}
