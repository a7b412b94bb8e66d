// Windows implementation of log_file.h.
#include "log_file.h"

#include <windows.h>
#include <string.h>

static HANDLE sLogFile = INVALID_HANDLE_VALUE;

enum { LOG_TEXT_SIZE = 4096 };

enum { WIDE_PATH_SIZE = 1024, FINAL_SIZE = 2 * WIDE_PATH_SIZE };

// The path a handle leads to, without the "\\?\" prefix or a trailing backslash; 0 where the system cannot
// tell.
static int FinalPathW(HANDLE handle, wchar_t path[FINAL_SIZE])
{
    DWORD length = GetFinalPathNameByHandleW(handle, path, FINAL_SIZE, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= FINAL_SIZE)
        return 0;
    if (wcsncmp(path, L"\\\\?\\", 4) == 0) {
        memmove(path, path + 4, (length - 4 + 1) * sizeof(wchar_t));
        length -= 4;
    }
    if (length > 0 && path[length - 1] == L'\\')
        path[--length] = L'\0';
    return 1;
}

// Whether the open file's final path is the given name in its folder, the folder resolved as well (a log
// folder reached through a link or a mapped drive is still that folder). Where the system cannot tell, the
// other checks stand alone.
static int FinalPathIsGiven(HANDLE file, const wchar_t* widePath)
{
    wchar_t final[FINAL_SIZE], full[WIDE_PATH_SIZE], folderFinal[FINAL_SIZE];
    if (!FinalPathW(file, final))
        return 1;
    DWORD length = GetFullPathNameW(widePath, WIDE_PATH_SIZE, full, NULL);
    wchar_t* slash = length > 0 && length < WIDE_PATH_SIZE ? wcsrchr(full, L'\\') : NULL;
    if (slash == NULL)
        return 0;
    wchar_t base[WIDE_PATH_SIZE];
    wcscpy(base, slash + 1);
    slash[slash == full + 2 && full[1] == L':' ? 1 : 0] = L'\0';   // the root "C:\" keeps its backslash
    HANDLE folder = CreateFileW(full, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                NULL, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
    if (folder == INVALID_HANDLE_VALUE)
        return 0;
    int known = FinalPathW(folder, folderFinal);
    CloseHandle(folder);
    if (!known)
        return 1;
    size_t folderLength = wcslen(folderFinal);
    return _wcsnicmp(final, folderFinal, folderLength) == 0 && final[folderLength] == L'\\'
           && _wcsicmp(final + folderLength + 1, base) == 0;
}

// What makes an existing file at the log's name unfit (LOG_FILE_*), checked on its handle; 0 when it is a
// regular file with one link at that very name.
static int ExistingFileRefusal(HANDLE file, const wchar_t* widePath)
{
    BY_HANDLE_FILE_INFORMATION info;
    // Under Wine a FIFO opens, yet tells nothing of itself (GetFileType, which would, reads the file).
    if (!GetFileInformationByHandle(file, &info))
        return LOG_FILE_SPECIAL;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return LOG_FILE_FOLDER;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return LOG_FILE_LINK;
    if (info.nNumberOfLinks != 1)
        return LOG_FILE_LINKED;
    return FinalPathIsGiven(file, widePath) ? 0 : LOG_FILE_LINK;   // Wine follows a Unix link whatever the flags
}

static int SameFileW(HANDLE a, HANDLE b)
{
    BY_HANDLE_FILE_INFORMATION x, y;
    return GetFileInformationByHandle(a, &x) && GetFileInformationByHandle(b, &y)
           && x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh
           && x.nFileIndexLow == y.nFileIndexLow;
}

int LogFileOpen(const char* utf8Path, int* refusal)
{
    *refusal = LOG_FILE_UNOPENABLE;
    wchar_t widePath[WIDE_PATH_SIZE];
    if (!MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8Path, -1, widePath, WIDE_PATH_SIZE))
        return 0;
    // Appending only: two runs that write one file never overwrite each other's lines. CREATE_NEW fails on
    // anything at the name, a dangling link included, so that a new file is never made through a link.
    const DWORD access = FILE_APPEND_DATA | FILE_READ_ATTRIBUTES;
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    HANDLE file = CreateFileW(widePath, access, share, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return 0;
        // Looked at first without write access: under Wine an open follows a Unix link whatever the flags,
        // and one for writing would open another user's file for writing before any check could refuse it.
        // On Windows a link opened so is the link itself; directories open too, to be told apart.
        const DWORD flags = FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS;
        HANDLE probe =
            CreateFileW(widePath, FILE_READ_ATTRIBUTES, share | FILE_SHARE_DELETE, NULL, OPEN_EXISTING, flags, NULL);
        if (probe == INVALID_HANDLE_VALUE) {
            error = GetLastError();
            // Under Wine a dangling link cannot be opened, yet it holds the name; nor can a socket.
            if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
                *refusal = LOG_FILE_LINK;
            else if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)
                *refusal = LOG_FILE_SPECIAL;
            return 0;
        }
        int unfit = ExistingFileRefusal(probe, widePath);
        if (unfit == 0) {
            file = CreateFileW(widePath, access, share, NULL, OPEN_EXISTING, flags, NULL);
            // The file opened for appending must be the one checked, not one put at the name since.
            if (file != INVALID_HANDLE_VALUE && !SameFileW(file, probe)) {
                CloseHandle(file);
                file = INVALID_HANDLE_VALUE;
                unfit = LOG_FILE_LINK;
            }
        }
        CloseHandle(probe);
        if (unfit != 0) {
            *refusal = unfit;
            return 0;
        }
        if (file == INVALID_HANDLE_VALUE)
            return 0;
    }
    LARGE_INTEGER size;
    if (GetFileSizeEx(file, &size) && size.QuadPart == 0) {
        DWORD written = 0;
        WriteFile(file, "\xEF\xBB\xBF", 3, &written, NULL);   // older editors then read it as UTF-8 too
    }
    sLogFile = file;
    return 1;
}

int LogFileIsOpen(void)
{
    return sLogFile != INVALID_HANDLE_VALUE;
}

void LogFileClose(void)
{
    if (sLogFile != INVALID_HANDLE_VALUE)
        CloseHandle(sLogFile);
    sLogFile = INVALID_HANDLE_VALUE;
}

// One whole line in one write, not buffered: the system has it when the call returns, however the
// process ends afterwards.
void LogFileAppendUtf8(const char* text)
{
    if (sLogFile == INVALID_HANDLE_VALUE)
        return;
    char line[LOG_LINE_ROOM + 2];
    size_t length = strlen(text);
    if (length > LOG_LINE_ROOM)
        length = LOG_LINE_ROOM;
    memcpy(line, text, length);
    line[length] = '\r';
    line[length + 1] = '\n';
    DWORD written = 0;
    WriteFile(sLogFile, line, (DWORD)length + 2, &written, NULL);
}

void LogFileAppendLocal(const char* text)
{
    wchar_t wide[LOG_TEXT_SIZE];
    char utf8[LOG_TEXT_SIZE * 3];
    utf8[0] = '\0';
    if (MultiByteToWideChar(CP_ACP, 0, text, -1, wide, LOG_TEXT_SIZE))
        WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, sizeof utf8, NULL, NULL);
    LogFileAppendUtf8(utf8);
}
