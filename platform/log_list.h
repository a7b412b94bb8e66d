// The log window's list box as the log writes to it. Implemented by win32/log_list.cpp and, for host
// builds, the host twin (tests/twin/log_list.cpp).
#ifndef TIDEWAR_PLATFORM_LOG_LIST_H
#define TIDEWAR_PLATFORM_LOG_LIST_H

// Keeps the list box from painting while a message's lines are added and scrolled to.
void HoldLogPainting(void* list);

// Appends one line to the list box and scrolls it into view.
void AppendLogLine(void* list, const char* line);

// Paints the list box and its scroll bar once, at once, with the lines added since HoldLogPainting.
void PaintLogLines(void* list);

// Repaints the window at once, without dispatching any message.
void RepaintWindow(void* window);

#endif
