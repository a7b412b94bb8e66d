// window_prober: asks the utility's window for an answer as the system's hung-window check does (WM_NULL
// through SendMessageTimeout) every 10 ms, from the moment the window exists until its completion box
// appears or the window goes, and prints how long the longest wait for an answer was.
// Usage: window_prober [--timeout MS]   (how long to wait for the window to appear; 60000 by default)
#include <windows.h>
#include <mmsystem.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char kCompletion[] = "Tidewar is now updated!";

static double NowMs(void)
{
    static LARGE_INTEGER frequency;
    if (frequency.QuadPart == 0)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return (double)now.QuadPart * 1000.0 / (double)frequency.QuadPart;
}

struct BoxSearch {
    HWND owner;
    int found;
};

static BOOL CALLBACK FindCompletionBox(HWND window, LPARAM context)
{
    BoxSearch* search = (BoxSearch*)context;
    char className[16];
    if (GetWindow(window, GW_OWNER) != search->owner || !GetClassNameA(window, className, sizeof className)
        || strcmp(className, "#32770") != 0)
        return TRUE;
    char text[256] = "";
    GetDlgItemTextA(window, 0xFFFF, text, sizeof text);
    if (strncmp(text, kCompletion, strlen(kCompletion)) == 0) {
        search->found = 1;
        return FALSE;
    }
    return TRUE;
}

static int CompletionBoxIsUp(HWND window)
{
    BoxSearch search = {window, 0};
    DWORD thread = GetWindowThreadProcessId(window, NULL);
    EnumThreadWindows(thread, FindCompletionBox, (LPARAM)&search);
    return search.found;
}

int main(int argc, char** argv)
{
    DWORD timeoutMs = 60000;
    for (int i = 1; i + 1 < argc; i++)
        if (strcmp(argv[i], "--timeout") == 0)
            timeoutMs = strtoul(argv[++i], NULL, 10);
    timeBeginPeriod(1);

    double started = NowMs();
    HWND window = NULL;
    while ((window = FindWindowA("UpdateEXE", NULL)) == NULL) {
        if (NowMs() - started > timeoutMs) {
            printf("probe: no window within %lu ms\n", timeoutMs);
            return 1;
        }
        Sleep(1);
    }
    double created = NowMs(), longest = 0, longestAt = 0;
    int answers = 0, unanswered = 0, boxSeen = 0;
    for (double next = created; IsWindow(window); next += 10) {
        if (CompletionBoxIsUp(window)) {
            boxSeen = 1;
            break;
        }
        double asked = NowMs();
        DWORD_PTR result = 0;
        // Long enough to measure a hang rather than give up on it.
        if (SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &result))
            answers++;
        else if (IsWindow(window))
            unanswered++;
        double waited = NowMs() - asked;
        if (waited > longest) {
            longest = waited;
            longestAt = asked - created;
        }
        double now = NowMs();
        if (next < now - 10)
            next = now;   // after a long wait the next question goes at once
        else if (next + 10 > now)
            Sleep((DWORD)(next + 10 - now));
    }
    printf("probe: %d answers, %d unanswered, longest wait %.1f ms (%.0f ms after the window appeared), "
           "%s after %.0f ms\n",
           answers, unanswered, longest, longestAt, boxSeen ? "completion box" : "window gone", NowMs() - created);
    return 0;
}
