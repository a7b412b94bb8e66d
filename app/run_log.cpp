#include "run_log.h"

#include <windows.h>
#include <stdio.h>
#include <string.h>

static HANDLE sLogFile = INVALID_HANDLE_VALUE;

enum { LOG_TEXT_SIZE = 4096 };

int RunLogOpen(const char* utf8Path)
{
    wchar_t widePath[1024];
    if (!MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8Path, -1, widePath, 1024))
        return 0;
    // Appends only, so that two runs writing the one file never overwrite each other's lines; others may
    // read it meanwhile.
    HANDLE file = CreateFileW(widePath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    LARGE_INTEGER size;
    // A new file starts with the UTF-8 mark, so that older editors read it as UTF-8 too.
    if (GetFileSizeEx(file, &size) && size.QuadPart == 0) {
        DWORD written = 0;
        WriteFile(file, "\xEF\xBB\xBF", 3, &written, NULL);
    }
    sLogFile = file;
    return 1;
}

int RunLogIsOpen(void)
{
    return sLogFile != INVALID_HANDLE_VALUE;
}

void RunLogClose(void)
{
    if (sLogFile != INVALID_HANDLE_VALUE)
        CloseHandle(sLogFile);
    sLogFile = INVALID_HANDLE_VALUE;
}

// One whole line in one write: the system has it as soon as the call returns, whatever ends the process.
static void WriteUtf8Line(const char* utf8, size_t length)
{
    char line[LOG_TEXT_SIZE * 3 + 2];
    if (length > sizeof line - 2)
        length = sizeof line - 2;
    memcpy(line, utf8, length);
    line[length] = '\r';
    line[length + 1] = '\n';
    DWORD written = 0;
    WriteFile(sLogFile, line, (DWORD)length + 2, &written, NULL);
}

static void WriteWideLine(const wchar_t* wide, int wideLength)
{
    char utf8[LOG_TEXT_SIZE * 3];
    int length = WideCharToMultiByte(CP_UTF8, 0, wide, wideLength, utf8, sizeof utf8, NULL, NULL);
    WriteUtf8Line(utf8, length > 0 ? (size_t)length : 0);
}

// A line in the player's code page (the registry's paths, the boxes' texts), written as UTF-8.
static void WriteAnsiLine(const char* prefix, const char* text, size_t length)
{
    char joined[LOG_TEXT_SIZE];
    int total = snprintf(joined, sizeof joined, "%s%.*s", prefix, (int)length, text);
    if (total < 0)
        return;
    if (total >= (int)sizeof joined)
        total = sizeof joined - 1;
    wchar_t wide[LOG_TEXT_SIZE];
    int wideLength = MultiByteToWideChar(CP_ACP, 0, joined, total, wide, LOG_TEXT_SIZE);
    WriteWideLine(wide, wideLength > 0 ? wideLength : 0);
}

void RunLogHeader(const char* version, const wchar_t* commandLine)
{
    if (!RunLogIsOpen())
        return;
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t line[LOG_TEXT_SIZE];
    int length = _snwprintf(line, LOG_TEXT_SIZE - 1, L"%04u-%02u-%02u %02u:%02u:%02u Tidewar Update %hs: %ls",
                            now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, version, commandLine);
    if (length < 0)
        length = LOG_TEXT_SIZE - 1;   // cut: an overlong command line loses its end
    line[length] = L'\0';
    WriteWideLine(line, length);
}

void RunLogLine(const char* text)
{
    if (RunLogIsOpen())
        WriteAnsiLine("", text, strlen(text));
}

void RunLogBox(const char* caption, const char* text)
{
    if (!RunLogIsOpen())
        return;
    char prefix[300];
    snprintf(prefix, sizeof prefix, "Box [%s] ", caption);
    // Every line of the text, a trailing newline aside ("Can't alloc Resource!\n").
    const char* line = text;
    do {
        size_t length = strcspn(line, "\n");
        if (length > 0 || line[length] == '\n')
            WriteAnsiLine(prefix, line, length);
        line += length;
        if (*line == '\n')
            line++;
    } while (*line != '\0');
}

void RunLogExit(int exitCode, const char* words)
{
    if (!RunLogIsOpen())
        return;
    char line[128];
    snprintf(line, sizeof line, "Exit code: %d (%s)", exitCode, words);
    WriteAnsiLine("", line, strlen(line));
}
