// Test bench driver: starts a Windows program, records and dismisses its message boxes as a hook on its
// main thread reports them (box_hook.h; a box of another thread is not seen, and the run times out), reads
// the utility's log list box, closes its window after the completion box and reports the exit code.
#ifndef TIDEWAR_TESTS_GUI_DRIVER_H
#define TIDEWAR_TESTS_GUI_DRIVER_H

#include <windows.h>

enum { DRIVER_MAX_BOXES = 16, DRIVER_MAX_LOG_LINES = 1024, DRIVER_LINE_SIZE = 512 };

struct DriverBox {
    char caption[256];
    char text[2048];
    int owned;                        // the box has an owner window
    int errorIcon;                    // the box shows an icon (the utility's boxes have either the error icon or none)
    int logCount;                     // lines in the utility's log when the box appeared
    DWORD atMs;                       // when it appeared, from the program's start
    int probeSeen;                    // the options' probe file existed when the box appeared
    unsigned long peakWorkingSetKb;   // the program's peak working set when the box appeared
};

struct DriverRun {
    DWORD exitCode;
    int timedOut;
    int boxCount;
    DriverBox boxes[DRIVER_MAX_BOXES];
    int logCount;   // the log as last read (at the final box or close)
    char log[DRIVER_MAX_LOG_LINES][DRIVER_LINE_SIZE];
    int windowClosed;    // the driver closed the main window itself
    int windowShown;     // the utility's main window was seen visible (looked for every 25 ms)
    int killed;          // ended by the driver at the options' killText
    int notepadClosed;   // Notepad windows the driver closed
    DWORD elapsedMs;     // from start to exit
};

struct DriverOptions {
    const char* commandLine;
    const char* currentDir;    // null: inherit
    const char* pathPrepend;   // null: PATH as inherited
    const char* pathReplace;   // not null: PATH becomes exactly this
    DWORD timeoutMs;           // 0: 60 seconds
    const char* holdFile;      // after the completion box, create holdFile.ready and wait for holdFile.done
    DWORD notepadCloseMs;      // close Notepad windows that have been open this long (0: 300 ms)
    const char* probeFile;     // recorded per box: whether this file existed then
    const char* killFile;      // with killText: end the program (exit code 99) once this file holds that text
    const char* killText;
};

// Runs the program to its end (or kills it at the time-out). Returns 1 when it ran, 0 when it could not be
// started. run is large: allocate it on the heap.
int DriveProgramWith(const DriverOptions* options, DriverRun* run);
int DriveProgram(const char* commandLine, const char* currentDir, const char* extraPath, DWORD timeoutMs,
                 DriverRun* run);

// In-process: records and dismisses every message box that the calling thread shows from now on.
int BoxWatcherStart(void);
int BoxWatcherStop(void);
int BoxWatcherCount(void);
int BoxWatcherGet(int index, DriverBox* box);

// Reads a message box window into box (it may not be shown yet); 1 when hwnd is a message box.
int ReadMessageBox(HWND hwnd, DriverBox* box);

#endif
