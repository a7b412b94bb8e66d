// Windows implementation of boxes.h.
#include "boxes.h"

#include <windows.h>
#include <stdlib.h>

const char kBoxCaption[] = "Tidewar Update";

void ShowSystemBox(void* owner, unsigned type, const char* text)
{
    MessageBoxA((HWND)owner, text, kBoxCaption, type);
}

void ShowFatalBoxAndExit(int exitCode, const char* text)
{
    MessageBoxA(nullptr, text, kBoxCaption, MB_OK | MB_ICONERROR);
    exit(exitCode);
}
