// Windows implementation of run_text.h.
#include "run_text.h"

#include <windows.h>
#include <stdio.h>

void ProcessCommandLineUtf8(char* text, int size)
{
    if (!WideCharToMultiByte(CP_UTF8, 0, GetCommandLineW(), -1, text, size, NULL, NULL))
        text[0] = '\0';
}

void Utf8ToLocal(const char* utf8, char* text, int size)
{
    wchar_t wide[4096];   // the longest text is a log file's path or a switch
    text[0] = '\0';
    if (MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, 4096))
        WideCharToMultiByte(CP_ACP, 0, wide, -1, text, size, NULL, NULL);
    text[size - 1] = '\0';
}

void LocalTimeText(char text[20])
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    snprintf(text, 20, "%04u-%02u-%02u %02u:%02u:%02u", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
             now.wSecond);
}
