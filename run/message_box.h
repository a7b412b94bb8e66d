// The utility's message boxes, owned by its main window. Defined by message_box.cpp.
#ifndef TIDEWAR_RUN_MESSAGE_BOX_H
#define TIDEWAR_RUN_MESSAGE_BOX_H

#include "printf_like.h"

// Shows a box of the given type (BOX_ERROR for errors, BOX_PLAIN for the two that report none) with the
// formatted text, owned by the main window, and returns when it is dismissed.
void ShowBox(unsigned type, const char* format, ...) PRINTF_LIKE(2, 3);

#endif
