// The run's window while the run works: it dispatches no input until the final loop, but it must answer
// the messages other programs send it (the system's check for a hung window among them) and repaint what
// is uncovered. Implemented by win32/window_queue.cpp and, for host builds, the host twin
// (tests/twin/window_queue.cpp).
#ifndef TIDEWAR_PLATFORM_WINDOW_QUEUE_H
#define TIDEWAR_PLATFORM_WINDOW_QUEUE_H

// The window the check repaints (the log window, once it exists; null for none).
void SetAnsweringWindow(void* window);

// Answers the messages sent to the thread's windows, repaints what needs it and paints the log's waiting
// lines when they are due, without taking any input from the queue. Long loops call it often (every chunk
// of work): it looks at the queue only every WINDOW_LOOK_INTERVAL_MS and costs a clock read otherwise.
void KeepWindowAnswering(void);
enum { WINDOW_LOOK_INTERVAL_MS = 10 };

#endif
