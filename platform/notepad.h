// Showing a text file in Notepad. Implemented by win32/notepad.cpp and, for host builds, the host twin
// (tests/twin/notepad.cpp).
#ifndef TIDEWAR_PLATFORM_NOTEPAD_H
#define TIDEWAR_PLATFORM_NOTEPAD_H

// Starts Notepad, found on PATH only, on the file at path and waits until it has ended; 0 when Notepad
// could not be found or started.
int RunNotepadAndWait(const char* path);

#endif
