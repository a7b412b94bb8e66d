// Drives the utility as a player would, from another process: every box is read and answered with OK.
#include "gui_driver.h"

#include "box_hook.h"

#include <psapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Compared with the start of a box's text only, so whatever follows these 23 characters may vary.
static const char kCompletionPrefix[] = "Tidewar is now updated!";

int ReadMessageBox(HWND hwnd, DriverBox* box)
{
    char className[64];
    if (!GetClassNameA(hwnd, className, sizeof className) || strcmp(className, "#32770") != 0)
        return 0;
    // Clears the fields that only RecordBox fills, so a box read by the in-process watcher has
    // zeros there.
    memset(box, 0, sizeof *box);
    GetWindowTextA(hwnd, box->caption, sizeof box->caption);
    GetDlgItemTextA(hwnd, 0xFFFF, box->text, sizeof box->text);
    box->owned = GetWindow(hwnd, GW_OWNER) != NULL;
    // The icon is a static control: 0x0440 under Wine, 0x0014 under Windows.
    static const int kIconIds[] = {0x0440, 0x0014};
    for (int id : kIconIds) {
        HWND icon = GetDlgItem(hwnd, id);
        // A control with the right id is not enough: it must hold an icon too.
        if (icon != NULL && SendMessageA(icon, STM_GETICON, 0, 0) != 0)
            box->errorIcon = 1;
    }
    return 1;
}

// The question and its answer in one block, because EnumWindows hands its callback a single
// parameter.
struct WindowScan {
    DWORD processId;   // 0: any process
    const char* className;
    HWND found[32];
    int count;
};

static BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM parameter)
{
    WindowScan* scan = (WindowScan*)parameter;
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    if (scan->processId != 0 && owner != scan->processId)
        return TRUE;
    char className[64];
    if (!GetClassNameA(hwnd, className, sizeof className) || strcmp(className, scan->className) != 0)
        return TRUE;
    // Further matches are dropped once the array is full, but the enumeration goes on.
    if (scan->count < 32)
        scan->found[scan->count++] = hwnd;
    return TRUE;
}

// Collects top-level windows of exactly this class and returns how many were stored. found[0] may
// be used only when the result is not 0.
static int FindWindows(DWORD processId, const char* className, WindowScan* scan)
{
    scan->processId = processId;
    scan->className = className;
    scan->count = 0;
    EnumWindows(CollectWindow, (LPARAM)scan);
    return scan->count;
}

// Reads the log list box (control 101) of the utility's main window. The wide message is used because
// the ANSI one returns a single character across processes under Wine.
static void ReadLog(DWORD processId, DriverRun* run)
{
    WindowScan scan;
    // If the window or its list is missing, run keeps the log of the last successful read.
    if (!FindWindows(processId, "UpdateEXE", &scan))
        return;
    HWND list = GetDlgItem(scan.found[0], 101);
    if (list == NULL)
        return;
    DWORD_PTR count = 0;
    // The time limit of 2 seconds keeps a hung program from blocking the driver, whose own
    // time-out is checked only between such calls.
    if (!SendMessageTimeoutW(list, LB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 2000, &count))
        return;
    // Of 1500 lines, the first 1024 are kept.
    int lines = (int)count < DRIVER_MAX_LOG_LINES ? (int)count : DRIVER_MAX_LOG_LINES;
    for (int i = 0; i < lines; i++) {
        DWORD_PTR length = 0;
        wchar_t wide[DRIVER_LINE_SIZE * 2];
        // Emptied first, so a line that cannot be read stays in its place as an empty string
        // instead of showing text from an earlier read.
        run->log[i][0] = '\0';
        // The length excludes the terminator, so 1023 characters still fit the buffer of 1024 and
        // a line of 1024 is skipped.
        if (!SendMessageTimeoutW(list, LB_GETTEXTLEN, i, 0, SMTO_ABORTIFHUNG, 2000, &length)
            || length >= DRIVER_LINE_SIZE * 2)
            continue;
        DWORD_PTR copied = 0;
        if (!SendMessageTimeoutW(list, LB_GETTEXT, i, (LPARAM)wide, SMTO_ABORTIFHUNG, 2000, &copied))
            continue;
        wide[length] = L'\0';
        WideCharToMultiByte(CP_ACP, 0, wide, -1, run->log[i], DRIVER_LINE_SIZE, NULL, NULL);
    }
    run->logCount = lines;
}

// An environment block like the current one with PATH changed as asked; null when PATH stays.
static char* BuildEnvironment(const DriverOptions* options)
{
    if (options->pathPrepend == NULL && options->pathReplace == NULL)
        return NULL;
    char* current = GetEnvironmentStringsA();
    size_t total = 0;
    // The block is a row of zero-terminated strings, closed by an empty one.
    for (const char* entry = current; *entry; entry += strlen(entry) + 1)
        total += strlen(entry) + 1;
    const char* extra = options->pathReplace ? options->pathReplace : options->pathPrepend;
    // The spare 16 bytes cover what is added besides the extra text: at most "PATH=", a semicolon,
    // the entry's terminator and the one that closes the block.
    char* block = (char*)calloc(total + strlen(extra) + 16, 1);
    char* out = block;
    int pathSeen = 0;
    for (const char* entry = current; *entry; entry += strlen(entry) + 1) {
        // Names in the environment ignore case, so "Path=C:\Windows" matches too; with "C:\t" to
        // prepend it becomes "PATH=C:\t;C:\Windows". If both options are set, pathReplace wins.
        if (_strnicmp(entry, "PATH=", 5) == 0) {
            pathSeen = 1;
            if (options->pathReplace)
                out += sprintf(out, "PATH=%s", extra) + 1;
            else
                out += sprintf(out, "PATH=%s;%s", extra, entry + 5) + 1;
        } else {
            strcpy(out, entry);
            out += strlen(entry) + 1;
        }
    }
    if (!pathSeen)
        out += sprintf(out, "PATH=%s", extra) + 1;
    *out = '\0';
    FreeEnvironmentStringsA(current);
    return block;
}

// Looks every 50 ms and returns without a result, so the caller goes on in the same way whether
// the file came or the time ran out.
static void WaitForFile(const char* path, DWORD timeoutMs)
{
    for (DWORD waited = 0; waited < timeoutMs; waited += 50) {
        if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES)
            return;
        Sleep(50);
    }
}

// Searches the first 65535 bytes, up to the first zero byte. A file that is missing or cannot be
// opened yet counts as not holding the text, and the driver's loop simply asks again at its next
// turn.
static int FileHolds(const char* path, const char* text)
{
    FILE* file = fopen(path, "rb");
    if (file == NULL)
        return 0;
    static char content[1 << 16];
    size_t length = fread(content, 1, sizeof content - 1, file);
    fclose(file);
    content[length] = '\0';
    return strstr(content, text) != NULL;
}

static void TouchFile(const char* path)
{
    FILE* file = fopen(path, "wb");
    if (file)
        fclose(file);
}

// One run in progress: what the driver's window needs when the hook reports a box.
struct DriveState {
    const DriverOptions* options;
    DriverRun* run;
    PROCESS_INFORMATION process;
    DWORD startTick;
    HWND handled[DRIVER_MAX_BOXES];   // the boxes recorded, in order
    int openBoxes;                    // recorded boxes not yet closed
    int completed;                    // the completion box was recorded
};

// A box about to be shown for the first time: the program waits in the hook's report while the box, the
// log and the figures of that moment are read; the box is then answered with OK, which its own loop takes.
static void RecordBox(DriveState* state, HWND hwnd)
{
    DriverRun* run = state->run;
    for (int i = 0; i < run->boxCount; i++)
        if (state->handled[i] == hwnd)
            return;   // activated again
    DriverBox box;
    // A window that is not a message box, or a box beyond the sixteenth, is neither recorded nor
    // answered.
    if (run->boxCount >= DRIVER_MAX_BOXES || !ReadMessageBox(hwnd, &box))
        return;
    ReadLog(state->process.dwProcessId, run);
    box.logCount = run->logCount;
    box.atMs = GetTickCount() - state->startTick;
    if (state->options->probeFile)
        box.probeSeen = GetFileAttributesA(state->options->probeFile) != INVALID_FILE_ATTRIBUTES;
    PROCESS_MEMORY_COUNTERS memory;
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(state->process.hProcess, &memory, sizeof memory))
        box.peakWorkingSetKb = (unsigned long)(memory.PeakWorkingSetSize / 1024);
    // handled and boxes share their index, and boxCount grows only once the record is complete.
    // ForgetBox relies on this to match a closing window with a recorded box.
    state->handled[run->boxCount] = hwnd;
    run->boxes[run->boxCount++] = box;
    state->openBoxes++;
    if (strncmp(box.text, kCompletionPrefix, sizeof kCompletionPrefix - 1) == 0)
        state->completed = 1;
    // Posted rather than sent, so that it waits in the queue until the box has finished its
    // activation and runs its loop.
    PostMessageA(hwnd, WM_COMMAND, IDOK, 0);
}

// A window that was never recorded leaves the count as it is, so openBoxes reaches 0 only when the
// recorded boxes have closed.
static void ForgetBox(DriveState* state, HWND hwnd)
{
    for (int i = 0; i < state->run->boxCount; i++)
        if (state->handled[i] == hwnd)
            state->openBoxes--;
}

// The hook passes the box's handle in wParam. The state is null until CreateDriverWindow has
// stored it, so the messages sent during creation take the default path.
static LRESULT CALLBACK DriverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    DriveState* state = (DriveState*)GetWindowLongPtrA(window, GWLP_USERDATA);
    if (state != NULL && message == BOX_HOOK_OPENING) {
        RecordBox(state, (HWND)wParam);
        return 0;
    }
    if (state != NULL && message == BOX_HOOK_CLOSING) {
        ForgetBox(state, (HWND)wParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The window the hook reports to, titled with the driven process's id.
static HWND CreateDriverWindow(DriveState* state)
{
    // A window class can be registered only once per process, while each run creates and destroys
    // its own window.
    static ATOM registered;
    if (!registered) {
        WNDCLASSA windowClass;
        memset(&windowClass, 0, sizeof windowClass);
        windowClass.lpfnWndProc = DriverWindowProc;
        windowClass.hInstance = GetModuleHandleA(NULL);
        windowClass.lpszClassName = BOX_HOOK_DRIVER_CLASS;
        registered = RegisterClassA(&windowClass);
    }
    char title[16];
    snprintf(title, sizeof title, "%lu", state->process.dwProcessId);
    // A message-only window is never shown, and EnumWindows does not list it.
    HWND window = CreateWindowA(BOX_HOOK_DRIVER_CLASS, title, 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
    if (window != NULL)
        SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR)state);
    return window;
}

// A hook on another process's thread must have its procedure in a DLL, which the system loads into
// that process. The library stays loaded and its routine is kept for later runs; null means that
// the library, the routine or the hook was not to be had.
static HHOOK HookBoxes(DWORD threadId)
{
    static InstallBoxHookRoutine install;
    if (install == NULL) {
        HMODULE library = LoadLibraryA(TIDEWAR_BOX_HOOK_DLL);
        if (library != NULL)
            install = (InstallBoxHookRoutine)(void*)GetProcAddress(library, BOX_HOOK_INSTALL_NAME);
    }
    return install != NULL ? install(threadId) : NULL;
}

// Sent messages reach DriverWindowProc while PeekMessageA looks at the queue, and posted ones
// through DispatchMessageA. Without this call in the loop, no box would be recorded or answered.
static void PumpMessages(void)
{
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
}

// Starts the program, hooks its main thread and then loops until the process ends. Boxes arrive
// through PumpMessages; the loop itself looks after the time limit, the kill text, Notepad and the
// closing of the main window. A run that was timed out or killed still returns 1, so callers must
// look at timedOut and killed.
int DriveProgramWith(const DriverOptions* options, DriverRun* run)
{
    memset(run, 0, sizeof *run);
    DriveState* state = (DriveState*)calloc(1, sizeof *state);
    state->options = options;
    state->run = run;
    // CreateProcessA takes a writable command line, so it gets a copy of the caller's constant
    // string.
    char* commandLine = _strdup(options->commandLine);
    char* environment = BuildEnvironment(options);
    STARTUPINFOA startup;
    memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    // Started suspended, so that the hook is on its thread before it can show a box.
    PROCESS_INFORMATION& process = state->process;
    BOOL started = CreateProcessA(NULL, commandLine, NULL, NULL, FALSE, CREATE_SUSPENDED, environment,
                                  options->currentDir, &startup, &process);
    free(commandLine);
    free(environment);
    if (!started) {
        free(state);
        return 0;
    }
    // The order matters: the window's title needs the process id, and the hook needs a window to
    // report to before the thread runs.
    HWND window = CreateDriverWindow(state);
    HHOOK hook = window != NULL ? HookBoxes(process.dwThreadId) : NULL;
    if (hook == NULL) {
        // Kept aside because the clean-up calls may overwrite it; callers can still read it after
        // the 0.
        DWORD error = GetLastError();
        TerminateProcess(process.hProcess, 99);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        if (window != NULL)
            DestroyWindow(window);
        free(state);
        SetLastError(error);
        return 0;
    }

    DWORD timeoutMs = options->timeoutMs ? options->timeoutMs : 60000;
    DWORD notepadCloseMs = options->notepadCloseMs ? options->notepadCloseMs : 300;
    // Taken just before the thread resumes, so the times do not include setting up the hook.
    state->startTick = GetTickCount();
    HWND notepad = NULL;
    DWORD notepadSeen = 0;
    ResumeThread(process.hThread);

    // A kill at a log line is looked for more often, so that it lands close after the line.
    DWORD pollMs = options->killFile ? 5 : 25;
    // Wakes for the end of the process, for a message, or after pollMs. Only the first ends the
    // loop here; the others run the checks below.
    while (MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, pollMs, QS_ALLINPUT) != WAIT_OBJECT_0) {
        PumpMessages();
        // The unsigned difference stays right even when the tick counter wraps round to 0.
        if (GetTickCount() - state->startTick > timeoutMs) {
            run->timedOut = 1;
            TerminateProcess(process.hProcess, 99);
            // TerminateProcess does not wait for the end. Without this wait the exit code could
            // still read as "still active" instead of 99.
            WaitForSingleObject(process.hProcess, 5000);
            break;
        }
        if (options->killFile && FileHolds(options->killFile, options->killText)) {
            run->killed = 1;
            TerminateProcess(process.hProcess, 99);
            WaitForSingleObject(process.hProcess, 5000);
            break;
        }
        WindowScan shown;
        // Once seen, the window is not looked for again, so the flag stays 1 after it closes.
        if (!run->windowShown && FindWindows(process.dwProcessId, "UpdateEXE", &shown))
            run->windowShown = IsWindowVisible(shown.found[0]) != 0;

        // Notepad, started by the view row, blocks the run until it is closed.
        WindowScan notepads;
        // Process id 0 accepts any process, because Notepad runs in one of its own.
        if (FindWindows(0, "Notepad", &notepads)) {
            // A new window starts the clock. With the default of 300 ms, one first seen at tick
            // 1000 is asked to close at the first check after tick 1300.
            if (notepad != notepads.found[0]) {
                notepad = notepads.found[0];
                notepadSeen = GetTickCount();
            } else if (GetTickCount() - notepadSeen > notepadCloseMs) {
                PostMessageA(notepad, WM_CLOSE, 0, 0);
                run->notepadClosed++;
                notepad = NULL;
            }
        }

        // The main window is closed only when no recorded box is open, since a box may still be up
        // when its text is recorded.
        if (state->completed && state->openBoxes == 0) {
            WindowScan main;
            if (FindWindows(process.dwProcessId, "UpdateEXE", &main)) {
                // The program is still running during the hold, so a test can examine it between
                // the two marker files. The wait ends after about a minute even without the second
                // one.
                if (options->holdFile) {
                    char marker[MAX_PATH];
                    snprintf(marker, sizeof marker, "%s.ready", options->holdFile);
                    TouchFile(marker);
                    snprintf(marker, sizeof marker, "%s.done", options->holdFile);
                    WaitForFile(marker, 60000);
                }
                // The last chance to read the list box, which goes away with its window.
                ReadLog(process.dwProcessId, run);
                PostMessageA(main.found[0], WM_CLOSE, 0, 0);
                run->windowClosed = 1;
                // Makes sure that the close request is posted only once.
                state->completed = 0;
            }
        }
    }
    run->elapsedMs = GetTickCount() - state->startTick;
    GetExitCodeProcess(process.hProcess, &run->exitCode);
    // The hook goes before the window that it reports to.
    UnhookWindowsHookEx(hook);
    DestroyWindow(window);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    free(state);
    return 1;
}

int DriveProgram(const char* commandLine, const char* currentDir, const char* extraPath, DWORD timeoutMs,
                 DriverRun* run)
{
    DriverOptions options;
    // Zeros select the defaults for all options not set below; a null extraPath leaves PATH as
    // inherited.
    memset(&options, 0, sizeof options);
    options.commandLine = commandLine;
    options.currentDir = currentDir;
    options.pathPrepend = extraPath;
    options.timeoutMs = timeoutMs;
    return DriveProgramWith(&options, run);
}
