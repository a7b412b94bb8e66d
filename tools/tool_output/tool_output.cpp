#include "tool_output.h"

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>

void IgnoreBrokenPipes(void)
{
    signal(SIGPIPE, SIG_IGN);
}

// The copyright line of the utility's version resource (app/TidewarUpdate.rc).
static const char kCopyright[] = "Copyright (C) 2001 Fernhill Vivozivevuv";

int PrintToolVersion(const char* tool)
{
    printf("%s %s\n%s\n", tool, TIDEWAR_TOOLS_VERSION, kCopyright);
    return FinishStandardOutput(tool) ? 0 : 1;
}

int FinishStandardOutput(const char* tool)
{
    errno = 0;
    int flushed = fflush(stdout) == 0;
    int error = errno;
    if (flushed && !ferror(stdout))
        return 1;
    // A write that failed earlier left the stream's error flag; its errno may be gone by now.
    fprintf(stderr, "%s: can't write standard output: %s\n", tool, strerror(error != 0 ? error : EIO));
    return 0;
}
