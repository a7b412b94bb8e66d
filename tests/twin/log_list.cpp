// Stand-in of log_list.h for host tests: each line is recorded as "log <line>"; nothing is painted.
#include "log_list.h"
#include "twin_inside.h"

void HoldLogPainting(void*) {}

void AppendLogLine(void*, const char* line)
{
    TwinRecord("log", line);
}

void PaintLogSoon(void*, void*) {}

void PaintLogNow(void) {}

void PaintLogIfDue(void) {}

int LogPaintWaiting(void)
{
    return 0;
}
