// Windows implementation of window_queue.h. A look at the queue with PM_NOREMOVE lets the system deliver
// the messages sent to the thread (they are answered inside it) and leaves every posted message, the
// input among them, where it is: the close button still acts only in the final loop.
#include "window_queue.h"
#include "answering_wait.h"
#include "log_list.h"
#include "window_clock.h"

static HWND sWindow;
static double sLastLookMs;

void SetAnsweringWindow(void* window)
{
    sWindow = (HWND)window;
}

static void LookAtQueue(double now)
{
    sLastLookMs = now;
    MSG message;
    PeekMessageA(&message, NULL, 0, 0, PM_NOREMOVE);
    PaintLogIfDue();
    // Uncovered or resized meanwhile: painted here, since nothing dispatches WM_PAINT while the run works.
    // The list box, whose added lines leave it to be painted too, waits for the log's own paint when one
    // is due: repainted at every look, its scroll bar would cost as much as painting every line did.
    if (HIWORD(GetQueueStatus(QS_PAINT)) & QS_PAINT)
        RedrawWindow(sWindow, NULL, NULL, RDW_UPDATENOW | (LogPaintWaiting() ? RDW_NOCHILDREN : RDW_ALLCHILDREN));
}

void KeepWindowAnswering(void)
{
    if (sWindow == NULL)
        return;
    double now = WindowClockMs();
    if (now - sLastLookMs >= WINDOW_LOOK_INTERVAL_MS)
        LookAtQueue(now);
    else
        PaintLogIfDue();
}

DWORD WaitAnswering(HANDLE object)
{
    if (sWindow == NULL)
        return WaitForSingleObject(object, INFINITE);
    for (;;) {
        DWORD woke = MsgWaitForMultipleObjects(1, &object, FALSE, WINDOW_LOOK_INTERVAL_MS, QS_SENDMESSAGE | QS_PAINT);
        if (woke == WAIT_FAILED)
            return WaitForSingleObject(object, INFINITE);
        if (woke != WAIT_OBJECT_0 + 1 && woke != WAIT_TIMEOUT)
            return woke;
        LookAtQueue(WindowClockMs());
    }
}
