// Host builds only: whether the POSIX twin's Notepad can be found. Defined by notepad.cpp.
#ifndef TIDEWAR_TESTS_TWIN_TWIN_NOTEPAD_H
#define TIDEWAR_TESTS_TWIN_TWIN_NOTEPAD_H

void TwinNotepadIsThere(int there);

#endif
