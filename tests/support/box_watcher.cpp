// In-process message box watcher for tests whose code under test shows a box on the test thread: a CBT
// hook on that thread reads each box as it is first activated, before it is shown, and answers it with OK,
// which the box's own loop then takes.
#include "gui_driver.h"

#include "box_hook.h"

static HHOOK gHook;
static DriverBox gBoxes[DRIVER_MAX_BOXES];
static HWND gHandled[DRIVER_MAX_BOXES];
static int gCount;

static LRESULT CALLBACK AnswerBox(int code, WPARAM wParam, LPARAM lParam)
{
    HWND hwnd = (HWND)wParam;
    int known = 0;
    for (int i = 0; i < gCount; i++)
        known |= gHandled[i] == hwnd;
    if (code == HCBT_ACTIVATE && !known && gCount < DRIVER_MAX_BOXES && IsMessageBoxOfThisThread(hwnd)
        && ReadMessageBox(hwnd, &gBoxes[gCount])) {
        gHandled[gCount++] = hwnd;
        PostMessageA(hwnd, WM_COMMAND, IDOK, 0);
    }
    return CallNextHookEx(NULL, code, wParam, lParam);
}

int BoxWatcherStart(void)
{
    if (gHook != NULL)
        return 0;
    gCount = 0;
    gHook = SetWindowsHookExA(WH_CBT, AnswerBox, NULL, GetCurrentThreadId());
    return gHook != NULL;
}

int BoxWatcherStop(void)
{
    if (gHook == NULL)
        return 0;
    UnhookWindowsHookEx(gHook);
    gHook = NULL;
    return 1;
}

int BoxWatcherCount(void)
{
    return gCount;
}

int BoxWatcherGet(int index, DriverBox* box)
{
    int ok = index >= 0 && index < gCount;
    if (ok)
        *box = gBoxes[index];
    return ok;
}
