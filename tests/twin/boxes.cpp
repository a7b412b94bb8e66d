// POSIX twin of boxes.h, for host builds: a box that its watch lets through is answered at once. It is
// recorded as "box <type> <owned> <text>" (a fatal one as "fatal <exit code> <text>"), or shown on the
// standard error when nothing records.
#include "boxes.h"
#include "fatal_hook.h"
#include "twin_calls.h"
#include "twin_records.h"

#include <stdio.h>
#include <stdlib.h>

const char kBoxCaption[] = "Tidewar Update";

static FatalExitHandler sFatalHandler;
static BoxWatch sWatch;

void SetBoxWatch(BoxWatch watch)
{
    sWatch = watch;
}

void ShowSystemBox(void* owner, unsigned type, const char* text)
{
    TwinCallFails(TWIN_CALL_OTHER);
    if (sWatch != nullptr && !sWatch(text, 0))
        return;
    char record[1100];
    snprintf(record, sizeof record, "%x %d %s", type, owner != nullptr, text);
    if (!TwinRecord("box", record))
        fprintf(stderr, "%s\n", text);
}

void SetFatalExitHandler(FatalExitHandler handler)
{
    sFatalHandler = handler;
}

void ShowFatalBoxAndExit(int exitCode, const char* text)
{
    if (sWatch == nullptr || sWatch(text, exitCode)) {
        char record[1100];
        snprintf(record, sizeof record, "%d %s", exitCode, text);
        if (!TwinRecord("fatal", record))
            fputs(text, stderr);
    }
    if (sFatalHandler != nullptr)
        sFatalHandler(exitCode, text);
    exit(exitCode);
}
