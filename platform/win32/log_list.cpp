// Windows implementation of log_list.h.
#include "log_list.h"

#include <windows.h>

// Adds lines to a list box, scrolling to each by its returned index, and repaints windows at once.
void AppendLogLine(void* list, const char* line)
{
    LRESULT index = SendMessageA((HWND)list, LB_ADDSTRING, 0, (LPARAM)line);
    SendMessageA((HWND)list, LB_SETTOPINDEX, (WPARAM)index, 0);
}

void RepaintWindow(void* window)
{
    UpdateWindow((HWND)window);
}
