// The utility's message boxes: each owned by the main window and captioned "Tidewar Update".
#include "message_box.h"
#include "boxes.h"
#include "context.h"

#include <stdarg.h>
#include <stdio.h>

void ShowBox(unsigned type, const char* format, ...)
{
    // Room for every text the utility shows: two file names of 259 characters and the words around them.
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    ShowSystemBox(gUpdate.mainWindow, type, text);
}
