// The log: the only way text reaches the log window. Defined by log_printf.cpp.
#ifndef TIDEWAR_RUN_LOG_PRINTF_H
#define TIDEWAR_RUN_LOG_PRINTF_H

#include "printf_like.h"

// Appends each non-empty newline-separated line of the formatted message (at most 511 characters) to
// the log and repaints the window (at once, or with the next lines when the last paint is recent: see
// log_list.h). Returns the number of lines added; 0 before the log exists.
int LogPrintf(const char* format, ...) PRINTF_LIKE(1, 2);

#endif
