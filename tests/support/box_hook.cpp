// box_hook.dll: the CBT hook that reports the message boxes of a driven program to its driver. Wine loads
// the library into the program that shows the box and calls the hook there, on the box's own thread.
#include "box_hook.h"

#include <stdio.h>

static LRESULT CALLBACK ReportBox(int code, WPARAM wParam, LPARAM lParam)
{
    HWND box = (HWND)wParam;
    if ((code == HCBT_ACTIVATE || code == HCBT_DESTROYWND) && IsMessageBoxOfThisThread(box)) {
        char title[16];
        snprintf(title, sizeof title, "%lu", GetCurrentProcessId());
        HWND driver = FindWindowExA(HWND_MESSAGE, NULL, BOX_HOOK_DRIVER_CLASS, title);
        if (driver != NULL)
            SendMessageA(driver, code == HCBT_ACTIVATE ? BOX_HOOK_OPENING : BOX_HOOK_CLOSING, wParam, 0);
    }
    return CallNextHookEx(NULL, code, wParam, lParam);
}

extern "C" __declspec(dllexport) HHOOK InstallBoxHook(DWORD threadId)
{
    HMODULE self = NULL;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            (LPCSTR)&ReportBox, &self))
        return NULL;
    return SetWindowsHookExA(WH_CBT, ReportBox, self, threadId);
}
