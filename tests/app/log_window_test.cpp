// The log window as the player sees it: class, window and list box fields, LogPrintf's line splitting.
#include "log_window.h"
#include "update.h"
#include "test_text.h"
#include "window_dpi.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

class LogWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Before the list box exists nothing is added.
        EXPECT_EQ(0, LogPrintf("Copying %s\n", "early.txt"));
        gUpdate.instance = GetModuleHandleA(NULL);
        CreateLogWindow();
    }
    void SetUp() override { SendMessageA((HWND)gUpdate.logList, LB_RESETCONTENT, 0, 0); }
};

TEST_F(LogWindowTest, ClassAndWindowFields)
{
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    ASSERT_TRUE(GetClassInfoExA((HINSTANCE)gUpdate.instance, "UpdateEXE", &windowClass));
    EXPECT_EQ(0x23u, windowClass.style);
    EXPECT_EQ((WNDPROC)MainWndProc, windowClass.lpfnWndProc);
    EXPECT_EQ(0, windowClass.cbClsExtra);
    EXPECT_EQ(0, windowClass.cbWndExtra);
    EXPECT_EQ(LoadCursorA(NULL, IDC_ARROW), windowClass.hCursor);
    EXPECT_EQ(LoadIconA(NULL, IDI_APPLICATION), windowClass.hIcon);
    // Switched to the null brush once the main window exists.
    EXPECT_EQ((ULONG_PTR)GetStockObject(NULL_BRUSH), GetClassLongPtrA((HWND)gUpdate.mainWindow, GCLP_HBRBACKGROUND));

    char title[64] = "";
    GetWindowTextA((HWND)gUpdate.mainWindow, title, sizeof title);
    EXPECT_STREQ("REZ Update Utility", title);
    EXPECT_FALSE(IsWindowVisible((HWND)gUpdate.mainWindow));
    EXPECT_EQ((LONG)WS_OVERLAPPEDWINDOW, GetWindowLongA((HWND)gUpdate.mainWindow, GWL_STYLE) & ~WS_CLIPSIBLINGS);
    EXPECT_EQ(0, GetWindowLongA((HWND)gUpdate.mainWindow, GWL_EXSTYLE) & ~WS_EX_WINDOWEDGE);

    RECT window;
    GetWindowRect((HWND)gUpdate.mainWindow, &window);
    EXPECT_EQ(560, window.right - window.left);
    EXPECT_EQ(400, window.bottom - window.top);
    EXPECT_EQ((GetSystemMetrics(SM_CXSCREEN) - 560) / 2, window.left);
    EXPECT_EQ((GetSystemMetrics(SM_CYSCREEN) - 400) / 2, window.top);
}

TEST_F(LogWindowTest, ListBoxFields)
{
    EXPECT_EQ((HWND)gUpdate.logList, GetDlgItem((HWND)gUpdate.mainWindow, 101));
    char className[32] = "";
    GetClassNameA((HWND)gUpdate.logList, className, sizeof className);
    EXPECT_STRCASEEQ("ListBox", className);
    char text[64] = "";
    GetWindowTextA((HWND)gUpdate.logList, text, sizeof text);
    EXPECT_STREQ("Output Messages", text);
    EXPECT_EQ(0x50201180u, (DWORD)GetWindowLongA((HWND)gUpdate.logList, GWL_STYLE) & 0xFFFFFFFFu);
    EXPECT_EQ(GetStockObject(SYSTEM_FIXED_FONT), (HGDIOBJ)SendMessageA((HWND)gUpdate.logList, WM_GETFONT, 0, 0));
}

TEST_F(LogWindowTest, ListBoxFollowsTheClientArea)
{
    // Starts one pixel larger than the client area; every resize brings it to the exact client size.
    RECT client, list;
    GetClientRect((HWND)gUpdate.mainWindow, &client);
    GetWindowRect((HWND)gUpdate.logList, &list);
    EXPECT_EQ(client.right + 1, list.right - list.left);
    EXPECT_EQ(client.bottom + 1, list.bottom - list.top);

    LogPrintf("kept\n");
    const SIZE sizes[] = {{700, 500}, {300, 200}};
    for (SIZE size : sizes) {
        SetWindowPos((HWND)gUpdate.mainWindow, NULL, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        GetClientRect((HWND)gUpdate.mainWindow, &client);
        GetWindowRect((HWND)gUpdate.logList, &list);
        EXPECT_EQ(client.right, list.right - list.left) << size.cx;
        EXPECT_EQ(client.bottom, list.bottom - list.top) << size.cy;
    }
    EXPECT_EQ(std::vector<std::string>{"kept"}, ListBoxLines((HWND)gUpdate.logList));
}

TEST_F(LogWindowTest, SplitsMessagesIntoLines)
{
    struct Case {
        const char* message;
        int added;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Copying Fonts.zgf\n", 1, {"Copying Fonts.zgf"}},
        {"one\n\ntwo", 2, {"one", "two"}},
        {"\n\nlead and trail\n\n", 1, {"lead and trail"}},
        {"\n", 0, {}},
        {"", 0, {}},
        {"crlf\r\nnext", 2, {"crlf\r", "next"}},
        {"tab\tstays", 1, {"tab\tstays"}},
    };
    for (const Case& c : cases) {
        SendMessageA((HWND)gUpdate.logList, LB_RESETCONTENT, 0, 0);
        EXPECT_EQ(c.added, LogPrintf("%s", c.message)) << c.message;
        EXPECT_EQ(c.lines, ListBoxLines((HWND)gUpdate.logList)) << c.message;
    }
}

TEST_F(LogWindowTest, FormatsArgumentsAndCutsAt511)
{
    EXPECT_EQ(1, LogPrintf("Copying %s\n", "FullOcean.zgm"));
    std::string longLine(600, 'x');
    EXPECT_EQ(1, LogPrintf("%s", longLine.c_str()));
    std::vector<std::string> lines = ListBoxLines((HWND)gUpdate.logList);
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("Copying FullOcean.zgm", lines[0]);
    EXPECT_EQ(std::string(511, 'x'), lines[1]);
}

TEST_F(LogWindowTest, NewestLineStaysInView)
{
    for (int i = 0; i < 100; i++)
        LogPrintf("line %d\n", i);
    RECT client;
    GetClientRect((HWND)gUpdate.logList, &client);
    int itemHeight = (int)SendMessageA((HWND)gUpdate.logList, LB_GETITEMHEIGHT, 0, 0);
    int top = (int)SendMessageA((HWND)gUpdate.logList, LB_GETTOPINDEX, 0, 0);
    EXPECT_GE(top + client.bottom / itemHeight, 99);
}

// Counts the paints the list box receives, through its window procedure.
static WNDPROC sListBoxProc;
static int sListBoxPaints;
static LRESULT CALLBACK CountingListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT)
        sListBoxPaints++;
    return CallWindowProcA(sListBoxProc, window, message, wParam, lParam);
}

// Pixels of the window in the rectangle, as the screen shows them, that are not the window background.
static int InkIn(HWND window, RECT rect)
{
    HDC dc = GetDC(window);
    COLORREF background = GetSysColor(COLOR_WINDOW);
    int ink = 0;
    for (int y = rect.top; y < rect.bottom; y++) {
        for (int x = rect.left; x < rect.right; x++)
            ink += GetPixel(dc, x, y) != background;
    }
    ReleaseDC(window, dc);
    return ink;
}

TEST_F(LogWindowTest, PaintsEachMessageOnceBeforeReturning)
{
    HWND window = (HWND)gUpdate.mainWindow;
    HWND list = (HWND)gUpdate.logList;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
    sListBoxProc = (WNDPROC)SetWindowLongPtrA(list, GWLP_WNDPROC, (LONG_PTR)CountingListBoxProc);
    HDC dc = GetDC(list);
    SelectObject(dc, (HFONT)SendMessageA(list, WM_GETFONT, 0, 0));
    TEXTMETRICA metrics;
    GetTextMetricsA(dc, &metrics);
    ReleaseDC(list, dc);

    // Each line one character longer than the one before, past the bottom so that the list scrolls: the
    // newest line's last character lands where no earlier line had ink, and shows only if it was painted.
    for (int length = 1; length <= 30; length++) {
        std::string line(length, '#');
        sListBoxPaints = 0;
        LogPrintf("%s\n", line.c_str());
        EXPECT_EQ(1, sListBoxPaints) << length;
        int newest = (int)SendMessageA(list, LB_GETCOUNT, 0, 0) - 1;
        RECT row;
        SendMessageA(list, LB_GETITEMRECT, newest, (LPARAM)&row);
        row.left += (length - 1) * metrics.tmAveCharWidth;
        row.right = row.left + metrics.tmAveCharWidth;
        EXPECT_GT(InkIn(list, row), 0) << length;
        EXPECT_FALSE(GetUpdateRect(list, NULL, FALSE)) << length;
        // The scroll bar follows: it is set once redraw is on again.
        SCROLLINFO scroll = {};
        scroll.cbSize = sizeof scroll;
        scroll.fMask = SIF_ALL;
        ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &scroll));
        EXPECT_EQ(newest, scroll.nMax) << length;
        EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), scroll.nPos) << length;
    }
    // Two lines in one message are painted together; a message of no line paints nothing.
    sListBoxPaints = 0;
    LogPrintf("Rebuilding: Maps.zgf\nRebuilding compleate.\n");
    EXPECT_EQ(1, sListBoxPaints);
    sListBoxPaints = 0;
    LogPrintf("\n");
    EXPECT_EQ(0, sListBoxPaints);
    EXPECT_EQ(0x50201180u, (DWORD)GetWindowLongA(list, GWL_STYLE) & 0xFFFFFFFFu);
    SetWindowLongPtrA(list, GWLP_WNDPROC, (LONG_PTR)sListBoxProc);
    ShowWindow(window, SW_HIDE);
}

static LONG FontHeight(HWND window)
{
    LOGFONTA font = {};
    GetObjectA((HFONT)SendMessageA(window, WM_GETFONT, 0, 0), sizeof font, &font);
    return font.lfHeight;
}

TEST_F(LogWindowTest, FollowsAMoveToAMonitorOfAnotherDpi)
{
    HWND mainWindow = (HWND)gUpdate.mainWindow;
    HWND logList = (HWND)gUpdate.logList;
    RECT before;
    GetWindowRect(mainWindow, &before);
    LONG stockHeight = FontHeight(logList);
    LogPrintf("kept\n");

    // At twice the system DPI: the rectangle Windows suggests, and the font at twice its height.
    int systemDpi = WindowDpi(NULL);
    RECT suggested = {10, 20, 10 + 2 * (before.right - before.left), 20 + 2 * (before.bottom - before.top)};
    SendMessageA(mainWindow, WM_DPICHANGED, MAKEWPARAM(2 * systemDpi, 2 * systemDpi), (LPARAM)&suggested);
    RECT window, client, list;
    GetWindowRect(mainWindow, &window);
    EXPECT_TRUE(EqualRect(&suggested, &window));
    EXPECT_EQ(2 * stockHeight, FontHeight(logList));
    GetClientRect(mainWindow, &client);
    GetWindowRect(logList, &list);
    EXPECT_EQ(client.right, list.right - list.left);
    EXPECT_EQ(client.bottom, list.bottom - list.top);
    EXPECT_EQ(std::vector<std::string>{"kept"}, ListBoxLines(logList));

    // Back at the system DPI: the stock font again.
    SendMessageA(mainWindow, WM_DPICHANGED, MAKEWPARAM(systemDpi, systemDpi), (LPARAM)&before);
    GetWindowRect(mainWindow, &window);
    EXPECT_TRUE(EqualRect(&before, &window));
    EXPECT_EQ(GetStockObject(SYSTEM_FIXED_FONT), (HGDIOBJ)SendMessageA(logList, WM_GETFONT, 0, 0));
}

TEST_F(LogWindowTest, CloseRequestPostsQuitWithoutDestroying)
{
    SendMessageA((HWND)gUpdate.mainWindow, WM_CLOSE, 0, 0);
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(0u, message.wParam);
    EXPECT_TRUE(IsWindow((HWND)gUpdate.mainWindow));
}
