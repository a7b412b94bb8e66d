// Windows implementation of registry.h.
#include "registry.h"

#include <windows.h>
#include <string.h>

long ReadRegistryValue(RegistryRoot root, const char* subKey, const char* valueName, char* buffer, uint32_t bufferSize,
                       uint32_t type)
{
    HKEY key;
    LONG status = RegOpenKeyExA((HKEY)root, subKey, 0, KEY_READ, &key);
    if (status != ERROR_SUCCESS)
        return status;
    // The registry hands back a string's bytes as stored: one stored without its terminator, filling the
    // whole buffer, would leave the buffer unterminated.
    memset(buffer, 0, bufferSize);
    DWORD size = bufferSize;
    DWORD valueType = type;
    status = RegQueryValueExA(key, valueName, NULL, &valueType, (BYTE*)buffer, &size);
    RegCloseKey(key);
    if (status == ERROR_SUCCESS && memchr(buffer, '\0', bufferSize) == NULL)
        status = ERROR_MORE_DATA;
    if (status != ERROR_SUCCESS)
        buffer[0] = '\0';
    return status;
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
