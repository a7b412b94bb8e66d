// The message box hook that the GUI driver puts on the driven program's main thread (box_hook.dll): each
// box of that thread is reported to the driver's window before it is first shown, and again as it closes.
// The report is sent, so the program waits in it while the driver reads the box and the log.
#ifndef TIDEWAR_TESTS_BOX_HOOK_H
#define TIDEWAR_TESTS_BOX_HOOK_H

#include <windows.h>

// wParam of both messages: the box.
enum { BOX_HOOK_OPENING = WM_APP + 1, BOX_HOOK_CLOSING = WM_APP + 2 };

// The driver's window: message-only, of this class, titled with the driven process's id in decimal.
#define BOX_HOOK_DRIVER_CLASS "TidewarBoxDriver"

// A message box of the calling thread. Wine also calls a thread's CBT hook with another program's window on
// the same desktop: the one it is about to activate once this thread's box hides.
static inline int IsMessageBoxOfThisThread(HWND hwnd)
{
    char className[16];
    return GetWindowThreadProcessId(hwnd, NULL) == GetCurrentThreadId()
           && GetClassNameA(hwnd, className, sizeof className) && lstrcmpA(className, "#32770") == 0;
}

// Exported by box_hook.dll: puts the hook on a thread (of any process); null when that fails.
typedef HHOOK (*InstallBoxHookRoutine)(DWORD threadId);
#define BOX_HOOK_INSTALL_NAME "InstallBoxHook"

#endif
