// The one way the archive code gives up: clean up, tell the user, end with the error's exit code.
#include "archive.h"
#include "game_folder_check.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

// In the order of FatalError; the numbers between them are not assigned.
const int kFatalExitCodes[FATAL_ERRORS] = {4, 5, 6, 10, 12, 13, 14, 15, 16};

void FatalExit(FatalError error, const char* format, ...)
{
    // A file that no longer reads as it should because the game folder was swapped is named as the folder.
    RequireGameFolder();
    // Room for every message the archive code makes (two names of 259 characters and the text);
    // a longer one goes to the heap so that no message is cut.
    char fixed[1024];
    char* text = fixed;
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int length = vsnprintf(fixed, sizeof fixed, format, args);
    va_end(args);
    if (length >= (int)sizeof fixed) {
        char* grown = (char*)calloc((size_t)length + 1, 1);
        if (grown != nullptr) {
            vsnprintf(grown, (size_t)length + 1, format, again);
            text = grown;
        }
    }
    va_end(again);

    // Streams first, so that an open temporary archive can be deleted.
    CloseAllStreams();
    for (int i = 0; i < gCleanupList.count; i++)
        RemoveFile(gCleanupList.paths[i]);

    ShowFatalBoxAndExit(kFatalExitCodes[error], text);
}
