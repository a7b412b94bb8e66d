// The main window and its log list box.
#include "log_window.h"
#include "update.h"
#include "window_dpi.h"
#include "window_queue.h"

#include <string.h>

const char kLogWindowClass[] = "UpdateEXE";
const char kLogWindowTitle[] = "REZ Update Utility";

static const DWORD kLogListStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT
                                   | LBS_DISABLENOSCROLL;   // 0x50201180

// The log's font when it is not the stock one; freed when the DPI changes again.
static HFONT sScaledLogFont;

// Centres a window of the given extent on a screen of the given extent; 0 when it does not fit.
static int CentredOrigin(int screenExtent, int windowExtent)
{
    if (screenExtent < windowExtent)
        return 0;
    return (screenExtent - windowExtent) / 2;
}

// The stock fixed font is made for the system DPI: a window on a monitor of another DPI gets a copy of it
// scaled to that DPI.
static HFONT LogFontForDpi(int dpi)
{
    HFONT stock = (HFONT)GetStockObject(SYSTEM_FIXED_FONT);
    int systemDpi = WindowDpi(NULL);
    LOGFONTA font;
    if (dpi == systemDpi || !GetObjectA(stock, sizeof font, &font))
        return stock;
    font.lfHeight = MulDiv(font.lfHeight, dpi, systemDpi);
    font.lfWidth = MulDiv(font.lfWidth, dpi, systemDpi);
    HFONT scaled = CreateFontIndirectA(&font);
    return scaled != NULL ? scaled : stock;
}

static void SetLogFont(HWND logList, int dpi, BOOL redraw)
{
    HFONT font = LogFontForDpi(dpi);
    SendMessageA(logList, WM_SETFONT, (WPARAM)font, redraw);
    if (sScaledLogFont != NULL)
        DeleteObject(sScaledLogFont);
    sScaledLogFont = font != (HFONT)GetStockObject(SYSTEM_FIXED_FONT) ? font : NULL;
}

// The outer rectangle at the given DPI, centred on the screen.
static RECT LogWindowRect(int dpi)
{
    RECT rect;
    int width = ScaleForDpi(LOG_WINDOW_WIDTH, dpi);
    int height = ScaleForDpi(LOG_WINDOW_HEIGHT, dpi);
    rect.left = CentredOrigin(GetSystemMetrics(SM_CXSCREEN), width);
    rect.top = CentredOrigin(GetSystemMetrics(SM_CYSCREEN), height);
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    return rect;
}

static void MoveWindowTo(HWND window, const RECT* rect)
{
    SetWindowPos(window, NULL, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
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

    // Sized for the system DPI, then for the DPI of the monitor it opened on where Windows tells them apart.
    int dpi = WindowDpi(NULL);
    RECT rect = LogWindowRect(dpi);
    HWND mainWindow = CreateWindowExA(0, kLogWindowClass, kLogWindowTitle, WS_OVERLAPPEDWINDOW, rect.left, rect.top,
                                      rect.right - rect.left, rect.bottom - rect.top, NULL, NULL,
                                      (HINSTANCE)gUpdate.instance, NULL);
    if (mainWindow != NULL && WindowDpi(mainWindow) != dpi) {
        dpi = WindowDpi(mainWindow);
        rect = LogWindowRect(dpi);
        MoveWindowTo(mainWindow, &rect);
    }
    // The list box covers the whole client area, so the main window itself erases nothing.
    SetClassLongA(mainWindow, GCL_HBRBACKGROUND, (LONG)(LONG_PTR)GetStockObject(NULL_BRUSH));

    RECT client;
    GetClientRect(mainWindow, &client);
    HWND logList = CreateWindowExA(0, "LISTBOX", "Output Messages", kLogListStyle, 0, 0, client.right + 1,
                                   client.bottom + 1, mainWindow, (HMENU)(INT_PTR)LOG_LIST_ID,
                                   (HINSTANCE)gUpdate.instance, NULL);
    SetLogFont(logList, dpi, FALSE);

    gUpdate.mainWindow = mainWindow;
    gUpdate.logList = logList;
    SetAnsweringWindow(mainWindow);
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
    case WM_DPICHANGED: {
        // Moved to a monitor of another DPI: Windows suggests the rectangle of the same size there.
        MoveWindowTo(window, (const RECT*)lParam);
        if (gUpdate.logList != NULL)
            SetLogFont((HWND)gUpdate.logList, LOWORD(wParam), TRUE);
        return 0;
    }
    case WM_CLOSE:
        // The window is not destroyed here: the final message loop ends and the process takes it along.
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
