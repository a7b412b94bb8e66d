// Windows implementation of window_clock.h.
#include "window_clock.h"

#include <windows.h>

double WindowClockMs(void)
{
    static LARGE_INTEGER frequency;
    if (frequency.QuadPart == 0 && !QueryPerformanceFrequency(&frequency))
        return (double)GetTickCount();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return (double)now.QuadPart * 1000.0 / (double)frequency.QuadPart;
}
