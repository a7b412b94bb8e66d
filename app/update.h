// Shared state and helpers of one update run: the context every subsystem reads, game-directory paths,
// the log and the version order.
#ifndef TIDEWAR_APP_UPDATE_H
#define TIDEWAR_APP_UPDATE_H

#include "boxes.h"
#include "game_path.h"
#include "printf_like.h"

enum {
    GAME_PATH_SIZE = PATH_SIZE,   // full paths, terminator included
    GAME_FILE_SIZE = 256,         // the "File" registry value, terminator included
    VERSION_SIZE = 6              // "d.d.d" and its terminator
};

// Process-wide state of one run. Set up by the entry routine, the log window and the installation
// lookup; every other part only reads it. The three handles are the system's, opaque to every room but
// the window's and the entry's.
struct UpdateContext {
    void* instance;   // the program's module
    void* mainWindow;
    void* logList;                         // null until the log list box exists
    char destinationDir[GAME_PATH_SIZE];   // ends in a backslash after a successful lookup
    char gameFileName[GAME_FILE_SIZE];
    char currentVersion[VERSION_SIZE];   // empty while the release is not identified
};

extern UpdateContext gUpdate;

// Shows a box of the given type (BOX_ERROR for errors, BOX_PLAIN for the two that report none) with the
// formatted text, owned by the main window, and returns when it is dismissed.
void ShowBox(unsigned type, const char* format, ...) PRINTF_LIKE(2, 3);

// Appends each non-empty newline-separated line of the formatted message (at most 511 characters) to
// the log and repaints the window. Returns the number of lines added; 0 before the log exists.
int LogPrintf(const char* format, ...) PRINTF_LIKE(1, 2);

// Byte-wise order of version strings: 1 when a sorts strictly after b.
int VersionIsNewer(const char* a, const char* b);

#endif
