// Host builds only: whether the POSIX twin's Notepad can be found. Defined by posix/notepad.cpp.
#ifndef TIDEWAR_PLATFORM_POSIX_TWIN_NOTEPAD_H
#define TIDEWAR_PLATFORM_POSIX_TWIN_NOTEPAD_H

void TwinNotepadIsThere(int there);

#endif
