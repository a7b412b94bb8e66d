#include "fixtures.h"

#include <stdio.h>
#include <stdlib.h>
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
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kTestLobbyKey, 0, NULL, 0, KEY_WRITE, NULL, &key, NULL) !=
        ERROR_SUCCESS)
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

int MakeDirectories(const char* path)
{
    char partial[MAX_PATH];
    size_t length = strlen(path);
    if (length >= sizeof partial)
        return 0;
    for (size_t i = 0; i <= length; i++) {
        partial[i] = path[i];
        if ((path[i] == '\\' || path[i] == '\0') && i > 2) {
            partial[i] = '\0';
            CreateDirectoryA(partial, NULL);
            partial[i] = path[i];
        }
    }
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int RemoveTree(const char* path)
{
    char pattern[MAX_PATH];
    snprintf(pattern, sizeof pattern, "%s\\*", path);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (strcmp(found.cFileName, ".") == 0 || strcmp(found.cFileName, "..") == 0)
                continue;
            char child[MAX_PATH];
            snprintf(child, sizeof child, "%s\\%s", path, found.cFileName);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(child);
            } else {
                SetFileAttributesA(child, FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(child);
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(path);
    return GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES;
}

int WriteFileBytes(const char* path, const void* bytes, DWORD length)
{
    FILE* file = fopen(path, "wb");
    if (!file)
        return 0;
    int ok = fwrite(bytes, 1, length, file) == length;
    ok &= fclose(file) == 0;
    return ok;
}

int WriteFileOfSize(const char* path, DWORD size)
{
    unsigned char* bytes = (unsigned char*)malloc(size ? size : 1);
    for (DWORD i = 0; i < size; i++)
        bytes[i] = (unsigned char)(i * 7 + 3);
    if (size >= 2) {
        bytes[0] = 'M';
        bytes[1] = 'Z';
    }
    int ok = WriteFileBytes(path, bytes, size);
    free(bytes);
    return ok;
}

long ReadWholeFile(const char* path, unsigned char** bytes)
{
    *bytes = NULL;
    FILE* file = fopen(path, "rb");
    if (!file)
        return -1;
    fseek(file, 0, SEEK_END);
    long size = ftell(file);
    fseek(file, 0, SEEK_SET);
    *bytes = (unsigned char*)malloc(size ? size : 1);
    long got = (long)fread(*bytes, 1, size, file);
    fclose(file);
    return got == size ? size : -1;
}
