// POSIX twin of boxes.h, for host builds: a box is its text on the standard error, answered at once.
#include "boxes.h"
#include "fatal_hook.h"

#include <stdio.h>
#include <stdlib.h>

const char kBoxCaption[] = "Tidewar Update";

static FatalExitHandler sFatalHandler;
static BoxWatch sWatch;

void SetBoxWatch(BoxWatch watch)
{
    sWatch = watch;
}

void ShowSystemBox(void*, unsigned, const char* text)
{
    if (sWatch == nullptr || sWatch(text, 0))
        fprintf(stderr, "%s\n", text);
}

void SetFatalExitHandler(FatalExitHandler handler)
{
    sFatalHandler = handler;
}

void ShowFatalBoxAndExit(int exitCode, const char* text)
{
    if (sWatch == nullptr || sWatch(text, exitCode))
        fputs(text, stderr);
    if (sFatalHandler != nullptr)
        sFatalHandler(exitCode, text);
    exit(exitCode);
}
