/*
 * Prepares, inspects and clears the folders that tests work in, with the ANSI Win32 calls.
 * ScratchFolder ties the parts together: it removes what an earlier run left, then creates the
 * path anew. Creation and removal judge success by the path's attributes at the end, not by the
 * single calls, so a step that finds its work already done does no harm.
 */
#include "test_folders.h"

#include <windows.h>
#include <stdio.h>
#include <string.h>

int MakeDirectories(const std::string& path)
{
    std::string partial;
    // One step past the end creates the last part. For "C:\a\b" the bare "C:" is skipped by i > 2,
    // then "C:\a" and "C:\a\b" are created.
    for (size_t i = 0; i <= path.size(); i++) {
        if ((i == path.size() || path[i] == '\\') && i > 2)
            CreateDirectoryA(partial.c_str(), NULL);
        if (i < path.size())
            partial += path[i];
    }
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int RemoveTree(const std::string& path)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            // Following these two entries would recurse into the same folder or its parent.
            if (strcmp(found.cFileName, ".") == 0 || strcmp(found.cFileName, "..") == 0)
                continue;
            std::string child = path + "\\" + found.cFileName;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(child);
            } else {
                // DeleteFile refuses a read-only file, so the attribute is cleared first.
                SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(child.c_str());
            }
        } while (FindNextFileA(search, &found));
        // An open search handle would keep the folder from being removed below.
        FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
    return GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

std::string ScratchFolder(const char* program, const char* name)
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    char folder[MAX_PATH];
    // GetTempPath's result ends in a backslash, so none stands before "tw-".
    snprintf(folder, sizeof folder, "%stw-%s-%lu\\%s", temp, program, GetCurrentProcessId(), name);
    RemoveTree(folder);
    MakeDirectories(folder);
    return std::string(folder) + "\\";
}

bool PathExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void SetFileTimeSeconds(const std::string& path, uint32_t seconds)
{
    // FILETIME counts 100 ns steps from 1601; the constant is 1970 on that scale. The cast comes
    // first because 32 bits would overflow from 430 seconds on.
    ULONGLONG ticks = (ULONGLONG)seconds * 10000000ULL + 116444736000000000ULL;
    FILETIME time = {(DWORD)ticks, (DWORD)(ticks >> 32)};
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    SetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
}

std::vector<std::string> FolderMatches(const std::string& folder, const char* pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (strcmp(found.cFileName, ".") != 0 && strcmp(found.cFileName, "..") != 0)
            names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

std::string WindowsPathOf(const std::string& unixPath)
{
    // "/home/x" becomes "Z:\home\x".
    std::string path = "Z:" + unixPath;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}
