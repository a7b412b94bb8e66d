// Windows implementation of log_list.h. Adding a line and scrolling to it would each repaint the list box's
// scroll bar (slowly where it is themed): with redraw off around them, turning it on again sets the scroll
// bar, and one forced repaint paints it and the lines.
#include "log_list.h"

#include <windows.h>

void HoldLogPainting(void* list)
{
    SendMessageA((HWND)list, WM_SETREDRAW, FALSE, 0);
}

void AppendLogLine(void* list, const char* line)
{
    LRESULT index = SendMessageA((HWND)list, LB_ADDSTRING, 0, (LPARAM)line);
    SendMessageA((HWND)list, LB_SETTOPINDEX, (WPARAM)index, 0);
}

void PaintLogLines(void* list)
{
    SendMessageA((HWND)list, WM_SETREDRAW, TRUE, 0);
    RedrawWindow((HWND)list, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void RepaintWindow(void* window)
{
    UpdateWindow((HWND)window);
}
