// The DPI the window's sizes and font are drawn for: its monitor's where Windows tells each window's (10,
// version 1607 on), the system's before that and before the window exists.
#ifndef TIDEWAR_APP_WINDOW_DPI_H
#define TIDEWAR_APP_WINDOW_DPI_H

#include <windows.h>

// Sent by Windows 8.1 on when the window moves to a monitor of another DPI; the headers for Vista lack it.
#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

enum { BASE_DPI = 96 };   // the DPI at which the program's sizes are given

// The DPI of the window; the system DPI when the window is null or Windows has no per-window DPI.
int WindowDpi(HWND window);

// A size given at 96 DPI, at the given DPI.
int ScaleForDpi(int size, int dpi);

#endif
