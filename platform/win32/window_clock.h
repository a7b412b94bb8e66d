// Windows only: the clock of the window's checks (window_queue.cpp) and of the log's paints (log_list.cpp).
#ifndef TIDEWAR_PLATFORM_WIN32_WINDOW_CLOCK_H
#define TIDEWAR_PLATFORM_WIN32_WINDOW_CLOCK_H

// Milliseconds from a fixed start.
double WindowClockMs(void);

#endif
