// In-process message box watcher for tests whose code under test shows a box on the test thread.
#include "gui_driver.h"

#include <string.h>

static CRITICAL_SECTION gLock;
static HANDLE gThread;
static volatile LONG gStop;
static DriverBox gBoxes[DRIVER_MAX_BOXES];
static HWND gHandled[DRIVER_MAX_BOXES];
static int gCount;

static BOOL CALLBACK AnswerBox(HWND hwnd, LPARAM)
{
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    if (owner != GetCurrentProcessId())
        return TRUE;
    DriverBox box;
    if (!ReadMessageBox(hwnd, &box))
        return TRUE;
    EnterCriticalSection(&gLock);
    // A box answered on an earlier sweep can still be listed on this one and be gone a moment later; it
    // is known by its handle alone (the system does not hand the same value to a new window this soon).
    int known = 0;
    for (int i = 0; i < gCount; i++)
        known |= gHandled[i] == hwnd;
    if (!known && gCount < DRIVER_MAX_BOXES) {
        gBoxes[gCount] = box;
        gHandled[gCount] = hwnd;
        gCount++;
        PostMessageA(hwnd, WM_COMMAND, IDOK, 0);
    }
    LeaveCriticalSection(&gLock);
    return TRUE;
}

static DWORD WINAPI WatchBoxes(LPVOID)
{
    while (!gStop) {
        EnumWindows(AnswerBox, 0);
        Sleep(20);
    }
    return 0;
}

int BoxWatcherStart(void)
{
    static int initialised;
    if (!initialised) {
        InitializeCriticalSection(&gLock);
        initialised = 1;
    }
    if (gThread != NULL)
        return 0;
    gCount = 0;
    gStop = 0;
    gThread = CreateThread(NULL, 0, WatchBoxes, NULL, 0, NULL);
    return gThread != NULL;
}

int BoxWatcherStop(void)
{
    if (gThread == NULL)
        return 0;
    gStop = 1;
    WaitForSingleObject(gThread, INFINITE);
    CloseHandle(gThread);
    gThread = NULL;
    return 1;
}

int BoxWatcherCount(void)
{
    EnterCriticalSection(&gLock);
    int count = gCount;
    LeaveCriticalSection(&gLock);
    return count;
}

int BoxWatcherGet(int index, DriverBox* box)
{
    EnterCriticalSection(&gLock);
    int ok = index >= 0 && index < gCount;
    if (ok)
        *box = gBoxes[index];
    LeaveCriticalSection(&gLock);
    return ok;
}
