/*
 * Prepares the registry for a test by clearing keys and writing lobby values. SetLobbyRegistration
 * deletes the whole lobby key first, so nothing from an earlier test remains, and then writes
 * through SetLobbyValueRaw, which creates the key when needed. The functions return 1 on success
 * and 0 on failure.
 */
#include "fixtures.h"

#include <string.h>

const char kTestLobbyKey[] = "SOFTWARE\\Microsoft\\DirectPlay\\Applications\\Tidewar";
const char kTestPublisherKey[] = "SOFTWARE\\Fernhill Vivozivevuv\\Tidewar";

int DeleteRegistryTree(HKEY root, const char* subKey)
{
    HKEY key;
    LONG status = RegOpenKeyExA(root, subKey, 0, KEY_ALL_ACCESS, &key);
    if (status == ERROR_FILE_NOT_FOUND)
        return 1;
    if (status != ERROR_SUCCESS)
        return 0;
    char child[256];
    DWORD childLength = sizeof child;
    // Index 0 is asked for every time, because deleting a child moves the others down. Without the
    // break, a child that cannot be deleted would be found again forever.
    while (RegEnumKeyExA(key, 0, child, &childLength, NULL, NULL, NULL, NULL) == ERROR_SUCCESS) {
        if (!DeleteRegistryTree(key, child))
            break;
        childLength = sizeof child;
    }
    RegCloseKey(key);
    return RegDeleteKeyA(root, subKey) == ERROR_SUCCESS;
}

int SetLobbyValueRaw(const char* name, const void* bytes, DWORD length, DWORD type)
{
    HKEY key;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kTestLobbyKey, 0, NULL, 0, KEY_WRITE, NULL, &key, NULL) != ERROR_SUCCESS)
        return 0;
    LONG status = RegSetValueExA(key, name, 0, type, (const BYTE*)bytes, length);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

int SetLobbyRegistration(const char* currentDirectory, const char* file)
{
    if (!DeleteRegistryTree(HKEY_LOCAL_MACHINE, kTestLobbyKey))
        return 0;
    if (currentDirectory == NULL && file == NULL)
        return 1;
    int ok = 1;
    if (currentDirectory)
        ok &= SetLobbyValueRaw("CurrentDirectory", currentDirectory, strlen(currentDirectory) + 1, REG_SZ);
    if (file)
        ok &= SetLobbyValueRaw("File", file, strlen(file) + 1, REG_SZ);
    if (!currentDirectory && !file)
        ok &= SetLobbyValueRaw("Unrelated", "", 1, REG_SZ);
    return ok;
}
