// Window DPI: per window through user32's GetDpiForWindow where it exists, which older Windows lacks, so
// it is looked up rather than imported.
#include "window_dpi.h"

typedef UINT(WINAPI* GetDpiForWindowProc)(HWND);

static int SystemDpi(void)
{
    HDC screen = GetDC(NULL);
    int dpi = screen != NULL ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen != NULL)
        ReleaseDC(NULL, screen);
    return dpi > 0 ? dpi : BASE_DPI;
}

int WindowDpi(HWND window)
{
    static GetDpiForWindowProc getDpiForWindow;
    static int looked;
    if (!looked) {
        getDpiForWindow = (GetDpiForWindowProc)(void*)GetProcAddress(GetModuleHandleA("user32.dll"), "GetDpiForWindow");
        looked = 1;
    }
    UINT dpi = window != NULL && getDpiForWindow != NULL ? getDpiForWindow(window) : 0;
    return dpi > 0 ? (int)dpi : SystemDpi();
}

int ScaleForDpi(int size, int dpi)
{
    return MulDiv(size, dpi, BASE_DPI);
}
