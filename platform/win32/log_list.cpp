// Windows implementation of log_list.h. Adding a line and scrolling to it would each repaint the list box's
// scroll bar (slowly where it is themed): with redraw off around them, turning it on again sets the scroll
// bar, and one forced repaint paints it and the lines. Lines that come quicker than LOG_PAINT_INTERVAL_MS
// after a paint wait, redraw still off, for one paint of them all.
#include "log_list.h"
#include "window_clock.h"

#include <windows.h>

static struct {
    HWND list;
    HWND window;
    int held;      // redraw is off: lines wait for their paint
    int waiting;   // a paint is due once the interval has passed
    double lastPaintMs;
} sLog;

void HoldLogPainting(void* list)
{
    if (sLog.held)
        return;
    SendMessageA((HWND)list, WM_SETREDRAW, FALSE, 0);
    sLog.list = (HWND)list;
    sLog.held = 1;
}

// Adds lines to a list box, scrolling to each by its returned index, and repaints windows at once.
void AppendLogLine(void* list, const char* line)
{
    LRESULT index = SendMessageA((HWND)list, LB_ADDSTRING, 0, (LPARAM)line);
    SendMessageA((HWND)list, LB_SETTOPINDEX, (WPARAM)index, 0);
}

static void Paint(double now)
{
    sLog.waiting = 0;
    sLog.lastPaintMs = now;
    if (sLog.held) {
        sLog.held = 0;
        SendMessageA(sLog.list, WM_SETREDRAW, TRUE, 0);
        RedrawWindow(sLog.list, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    if (sLog.window != NULL)
        UpdateWindow(sLog.window);
}

void PaintLogSoon(void* list, void* window)
{
    (void)list;
    sLog.window = (HWND)window;
    double now = WindowClockMs();
    if (now - sLog.lastPaintMs >= LOG_PAINT_INTERVAL_MS)
        Paint(now);
    else
        sLog.waiting = 1;
}

void PaintLogNow(void)
{
    if (sLog.waiting || sLog.held)
        Paint(WindowClockMs());
}

int LogPaintWaiting(void)
{
    return sLog.waiting;
}

void PaintLogIfDue(void)
{
    if (!sLog.waiting)
        return;
    double now = WindowClockMs();
    if (now - sLog.lastPaintMs >= LOG_PAINT_INTERVAL_MS)
        Paint(now);
}
