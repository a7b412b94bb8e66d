// The process-wide state of one run. Defined by context.cpp.
#ifndef TIDEWAR_RUN_CONTEXT_H
#define TIDEWAR_RUN_CONTEXT_H

#include "path_buffer.h"

enum {
    GAME_FILE_SIZE = 256,   // the "File" registry value, terminator included
    VERSION_SIZE = 6        // "d.d.d" and its terminator
};

// Set up by the entry routine, the log window and the installation lookup; every other part only reads it.
// The three handles are the system's, opaque to every room but the window's and the entry's.
struct UpdateContext {
    void* instance;   // the program's module
    void* mainWindow;
    void* logList;                    // null until the log list box exists
    char destinationDir[PATH_SIZE];   // ends in a backslash after a successful lookup
    char gameFileName[GAME_FILE_SIZE];
    char currentVersion[VERSION_SIZE];   // empty while the release is not identified
};

extern UpdateContext gUpdate;

#endif
