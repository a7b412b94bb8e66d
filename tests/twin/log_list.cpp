// POSIX twin of log_list.h, for host builds: each line is recorded as "log <line>"; nothing is painted.
#include "log_list.h"
#include "twin_records.h"

void HoldLogPainting(void*) {}

void AppendLogLine(void*, const char* line)
{
    TwinRecord("log", line);
}

void PaintLogSoon(void*, void*) {}

void PaintLogNow(void) {}

void PaintLogIfDue(void) {}
