// Windows implementation of boxes.h.
#include "boxes.h"
#include "log_list.h"

#include <windows.h>
#include <stdlib.h>

// Shows message boxes under one caption after asking an optional watch: when it returns 0 the box
// is not shown, yet the fatal routine still ends the process.
const char kBoxCaption[] = "Tidewar Update";

static BoxWatch sWatch;

void SetBoxWatch(BoxWatch watch)
{
    sWatch = watch;
}

void ShowSystemBox(void* owner, unsigned type, const char* text)
{
    PaintLogNow();   // the box's owner shows the whole log behind it
    if (sWatch == nullptr || sWatch(text, 0))
        MessageBoxA((HWND)owner, text, kBoxCaption, type);
}

void ShowFatalBoxAndExit(int exitCode, const char* text)
{
    PaintLogNow();
    if (sWatch == nullptr || sWatch(text, exitCode))
        MessageBoxA(nullptr, text, kBoxCaption, MB_OK | MB_ICONERROR);
    exit(exitCode);
}
