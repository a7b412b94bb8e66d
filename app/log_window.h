// The utility's only window: a resizable top-level window filled by the log list box, and the log itself.
// Defined by log_window.cpp.
#ifndef TIDEWAR_APP_LOG_WINDOW_H
#define TIDEWAR_APP_LOG_WINDOW_H

#include "printf_like.h"

#include <windows.h>

enum {
    LOG_LIST_ID = 101,
    LOG_WINDOW_WIDTH = 560,
    LOG_WINDOW_HEIGHT = 400,
    LOG_LINE_SIZE = 512   // one formatted message, terminator included
};

extern const char kLogWindowClass[];
extern const char kLogWindowTitle[];

// Registers the class, creates the hidden main window and its log list box, and stores both handles in
// gUpdate. Without a list box the log is simply silent.
void CreateLogWindow(void);

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Appends each non-empty newline-separated line of the formatted message (at most 511 characters) to
// the log and repaints the window. Returns the number of lines added; 0 before the log exists.
int LogPrintf(const char* format, ...) PRINTF_LIKE(1, 2);

#endif
