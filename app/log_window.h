// The utility's only window: a resizable top-level window filled by the log list box, which LogPrintf
// (log_printf.h) fills. Defined by log_window.cpp.
#ifndef TIDEWAR_APP_LOG_WINDOW_H
#define TIDEWAR_APP_LOG_WINDOW_H

#include <windows.h>

enum { LOG_LIST_ID = 101, LOG_WINDOW_WIDTH = 560, LOG_WINDOW_HEIGHT = 400 };

extern const char kLogWindowClass[];
extern const char kLogWindowTitle[];

// Registers the class, creates the hidden main window and its log list box, and stores both handles in
// gUpdate. Without a list box the log is simply silent.
void CreateLogWindow(void);

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#endif
