/* Stand-in for the game's executable: a window that names its release, so that a tester sees which one an
   update wrote. Built once per release with -DTIDEWAR_RELEASE="x.y.z" and padded to that release's size. */
#include <windows.h>

#ifndef TIDEWAR_RELEASE
#error TIDEWAR_RELEASE must name the release
#endif

/* Shows one fixed line of text in the middle of a window until the user closes it. WinMain
   registers the class, creates the window and pumps messages, which DispatchMessageA hands to
   GameWindowProc. Closing goes through DefWindowProcA to WM_DESTROY, whose quit message ends the
   loop and supplies the exit code. */
static const char kLine[] = "Tidewar release " TIDEWAR_RELEASE " (stand-in of the update's test bench)";

static LRESULT CALLBACK GameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        /* BeginPaint also marks the area as painted; without it Windows would keep sending
           WM_PAINT. */
        HDC dc = BeginPaint(window, &paint);
        RECT area;
        GetClientRect(window, &area);
        DrawTextA(dc, kLine, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint(window, &paint);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    WNDCLASSA windowClass = {0};
    HWND window;
    MSG message;
    (void)previous;
    (void)commandLine;

    windowClass.lpfnWndProc = GameWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(NULL, IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    windowClass.lpszClassName = "TidewarGame";
    if (!RegisterClassA(&windowClass))
        return 1;
    window = CreateWindowA("TidewarGame", "Tidewar " TIDEWAR_RELEASE, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                           480, 160, NULL, NULL, instance, NULL);
    if (!window)
        return 1;
    ShowWindow(window, show);
    UpdateWindow(window);
    /* GetMessageA gives 0 for the quit message and -1 on an error, so the test for more than 0
       ends the loop on both. */
    while (GetMessageA(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return (int)message.wParam;
}
