// What a run says about itself in its log file and usage box: its command line, the local time, and text moved from
// UTF-8 into the player's code page. Implemented by win32/run_text.cpp and, for host builds, the host twin
// (tests/twin/run_text.cpp).
#ifndef TIDEWAR_PLATFORM_RUN_TEXT_H
#define TIDEWAR_PLATFORM_RUN_TEXT_H

// The process's command line, whole, as UTF-8; empty when it does not fit.
void ProcessCommandLineUtf8(char* text, int size);
// UTF-8 in the player's code page, for a box that shows it; cut to size.
void Utf8ToLocal(const char* utf8, char* text, int size);
// The local date and time as "YYYY-MM-DD hh:mm:ss".
void LocalTimeText(char text[20]);

#endif
