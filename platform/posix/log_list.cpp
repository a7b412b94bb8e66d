// POSIX twin of log_list.h, for host builds: each line is recorded as "log <line>".
#include "log_list.h"
#include "twin_records.h"

void AppendLogLine(void*, const char* line)
{
    TwinRecord("log", line);
}

void RepaintWindow(void*) {}
