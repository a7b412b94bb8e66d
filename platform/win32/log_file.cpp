// Windows implementation of log_file.h.
#include "log_file.h"

#include <windows.h>
#include <string.h>

static HANDLE sLogFile = INVALID_HANDLE_VALUE;

enum { LOG_TEXT_SIZE = 4096 };

int LogFileOpen(const char* utf8Path)
{
    wchar_t widePath[1024];
    if (!MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8Path, -1, widePath, 1024))
        return 0;
    // Appending only: two runs that write one file never overwrite each other's lines.
    HANDLE file = CreateFileW(widePath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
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
