// Helpers of the archive tests under Wine; files go through Win32 so the tests see what the utility sees.
#include "win32_helpers.h"
#include "archive.h"
#include "fixtures.h"
#include "update.h"

#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// The process id in the path keeps two runs of one program apart; within a process, asking again
// for the same name deletes what the earlier call left there. Callers build paths by plain
// concatenation, which is why the result ends in a backslash.
std::string ScratchFolder(const char* program, const char* name)
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    char folder[MAX_PATH];
    // GetTempPathA's result already ends in a backslash, so none is written before "tw-".
    snprintf(folder, sizeof folder, "%stw-%s-%lu\\%s", temp, program, GetCurrentProcessId(), name);
    RemoveTree(folder);
    MakeDirectories(folder);
    return std::string(folder) + "\\";
}

void UseGameFolder(const std::string& folder)
{
    snprintf(gUpdate.destinationDir, sizeof gUpdate.destinationDir, "%s", folder.c_str());
    // Both lists are global to the process, so names queued or paths recorded by an earlier test
    // would otherwise show up in the next one.
    FileProcessListFree();
    gCleanupList.count = 0;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    WriteFileBytes(path.c_str(), bytes.data(), (DWORD)bytes.size());
}

void WriteText(const std::string& path, const std::string& text)
{
    WriteFileBytes(path.c_str(), text.data(), (DWORD)text.size());
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    unsigned char* bytes = nullptr;
    long size = ReadWholeFile(path.c_str(), &bytes);
    std::vector<uint8_t> result;
    // A size of zero or less gives an empty vector, so callers see no difference between an empty
    // file and a failed read.
    if (size > 0)
        result.assign(bytes, bytes + size);
    free(bytes);
    return result;
}

bool PathExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void SetFileTimeSeconds(const std::string& path, uint32_t seconds)
{
    // FILETIME counts 100 ns ticks from 1601, and the added constant is the span from 1601 to
    // 1970. For 1500000000 seconds the sum is 15000000000000000 + 116444736000000000 =
    // 131444736000000000, hence the 64-bit arithmetic.
    ULONGLONG ticks = (ULONGLONG)seconds * 10000000ULL + 116444736000000000ULL;
    FILETIME time = {(DWORD)ticks, (DWORD)(ticks >> 32)};
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // The null arguments leave the creation and last-access times as they are.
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
    // FindFirstFileA has already filled in the first match, so the body runs once before
    // FindNextFileA is asked for another.
    do {
        if (strcmp(found.cFileName, ".") != 0 && strcmp(found.cFileName, "..") != 0)
            names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

std::string ArchiveProblem(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() < ZGF_HEADER_SIZE)
        return "shorter than a header";
    ArchiveHeader header;
    memcpy(&header, bytes.data(), sizeof header);
    if (CheckArchiveHeader(&header, bytes.size()) != ZGF_CHECK_OK)
        return "bad header";
    // The header check has to come first: it refuses a directorySize larger than the file, which
    // keeps this range inside bytes.
    std::vector<uint8_t> block(bytes.begin(), bytes.begin() + header.directorySize);
    // The whole file's size is passed, not the block's, because the entries' data offsets count
    // from the start of the file.
    if (CheckDirectory(block.data(), bytes.size()) != ZGF_CHECK_OK)
        return "bad directory";
    char problem[512];
    if (!CheckArchiveRules(block.data(), bytes.size(), problem, sizeof problem))
        return problem;
    return "";
}
