// The main window and its log list box.
#include "log_window.h"
#include "update.h"

#include <string.h>

const char kLogWindowClass[] = "UpdateEXE";
const char kLogWindowTitle[] = "REZ Update Utility";

static const DWORD kLogListStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT
                                   | LBS_DISABLENOSCROLL;   // 0x50201180

// Centres a window of the given extent on a screen of the given extent; 0 when it does not fit.
static int CentredOrigin(int screenExtent, int windowExtent)
{
    if (screenExtent < windowExtent)
        return 0;
    return (screenExtent - windowExtent) / 2;
}

void CreateLogWindow(void)
{
    WNDCLASSEXA windowClass;
    memset(&windowClass, 0, sizeof windowClass);
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_OWNDC;
    windowClass.lpfnWndProc = MainWndProc;
    windowClass.hInstance = (HINSTANCE)gUpdate.instance;
    windowClass.hIcon = LoadIconA(NULL, IDI_APPLICATION);
    windowClass.hIconSm = LoadIconA(NULL, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    windowClass.lpszClassName = kLogWindowClass;
    RegisterClassExA(&windowClass);

    int x = CentredOrigin(GetSystemMetrics(SM_CXSCREEN), LOG_WINDOW_WIDTH);
    int y = CentredOrigin(GetSystemMetrics(SM_CYSCREEN), LOG_WINDOW_HEIGHT);
    HWND mainWindow = CreateWindowExA(0, kLogWindowClass, kLogWindowTitle, WS_OVERLAPPEDWINDOW, x, y, LOG_WINDOW_WIDTH,
                                      LOG_WINDOW_HEIGHT, NULL, NULL, (HINSTANCE)gUpdate.instance, NULL);
    // The list box covers the whole client area, so the main window itself erases nothing.
    SetClassLongA(mainWindow, GCL_HBRBACKGROUND, (LONG)(LONG_PTR)GetStockObject(NULL_BRUSH));

    RECT client;
    GetClientRect(mainWindow, &client);
    HWND logList = CreateWindowExA(0, "LISTBOX", "Output Messages", kLogListStyle, 0, 0, client.right + 1,
                                   client.bottom + 1, mainWindow, (HMENU)(INT_PTR)LOG_LIST_ID,
                                   (HINSTANCE)gUpdate.instance, NULL);
    SendMessageA(logList, WM_SETFONT, (WPARAM)GetStockObject(SYSTEM_FIXED_FONT), 0);

    gUpdate.mainWindow = mainWindow;
    gUpdate.logList = logList;
}

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return 0;
    case WM_SIZE:
        if (gUpdate.logList != NULL)
            MoveWindow((HWND)gUpdate.logList, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_CLOSE:
        // The window is not destroyed here: the final message loop ends and the process takes it along.
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
