// The log window's list box as the log writes to it. Implemented by win32/log_list.cpp and, for host
// builds, posix/log_list.cpp.
#ifndef TIDEWAR_PLATFORM_LOG_LIST_H
#define TIDEWAR_PLATFORM_LOG_LIST_H

// Appends one line to the list box and scrolls it into view.
void AppendLogLine(void* list, const char* line);

// Repaints the window at once, without dispatching any message.
void RepaintWindow(void* window);

#endif
