// Stand-in of boxes.h for host tests: a box that its watch lets through is answered at once. It is
// recorded (twin.h), or shown on the standard error when nothing records; a fatal one ends the process, or
// returns to the test's fatal handler.
#include "boxes.h"
#include "twin_inside.h"

#include <stdio.h>
#include <stdlib.h>

const char kBoxCaption[] = "Tidewar Update";

static TwinFatalExitHandler sFatalHandler;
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

void TwinSetFatalExitHandler(TwinFatalExitHandler handler)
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
