// The log window's list box as the log writes to it. Implemented by win32/log_list.cpp and, for host
// builds, the host twin (tests/twin/log_list.cpp).
#ifndef TIDEWAR_PLATFORM_LOG_LIST_H
#define TIDEWAR_PLATFORM_LOG_LIST_H

// Keeps the list box from painting while lines are added and scrolled to, until they are painted.
void HoldLogPainting(void* list);

// Appends one line to the list box and scrolls it into view.
void AppendLogLine(void* list, const char* line);

// Paints the lines added since HoldLogPainting (the list box and its scroll bar, once) and the window: at
// once when the last paint is LOG_PAINT_INTERVAL_MS old or more, else as soon as it is, from the window's
// checks (window_queue.h). Painting after every message cost more than the rest of the update.
void PaintLogSoon(void* list, void* window);
enum { LOG_PAINT_INTERVAL_MS = 100 };

// Paints at once whatever waits: before a box, whose owner shows the whole log, and when the walk ends.
void PaintLogNow(void);

// Paints what waits when it is due; the window's checks call it.
void PaintLogIfDue(void);

// Whether lines wait for a paint that PaintLogIfDue makes within LOG_PAINT_INTERVAL_MS: the list box's own
// pending paint (its lines added) can wait for it.
int LogPaintWaiting(void);

#endif
