#include "log_printf.h"
#include "context.h"
#include "log_list.h"
#include "run_log.h"
#include "window_queue.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

enum { LOG_MESSAGE_SIZE = 512 };   // one formatted message, terminator included

int LogPrintf(const char* format, ...)
{
    if (gUpdate.logList == NULL)
        return 0;

    char message[LOG_MESSAGE_SIZE];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    message[sizeof message - 1] = '\0';

    // The message's lines are added with the list box's painting held, then painted once, with the lines of
    // any other message that came meanwhile.
    int added = 0;
    for (char* line = strtok(message, "\n"); line != NULL; line = strtok(NULL, "\n")) {
        if (added == 0)
            HoldLogPainting(gUpdate.logList);
        AppendLogLine(gUpdate.logList, line);
        RunLogLine(line);   // the log file, when there is one, gets the line as the window shows it
        added++;
    }
    // The run dispatches no messages while it works: this forced repaint keeps the log current on screen.
    PaintLogSoon(gUpdate.logList, gUpdate.mainWindow);
    KeepWindowAnswering();
    return added;
}
