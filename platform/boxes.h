// The program's message boxes and the end of the process after a fatal one. Implemented by win32/boxes.cpp
// and, for host builds, the host twin (tests/twin/boxes.cpp).
#ifndef TIDEWAR_PLATFORM_BOXES_H
#define TIDEWAR_PLATFORM_BOXES_H

// Caption of every message box of the utility.
extern const char kBoxCaption[];

// The box kinds, with the values the system gives them.
enum { BOX_PLAIN = 0x0, BOX_ERROR = 0x10 };

// Shows text in a box of that kind, captioned kBoxCaption and owned by owner (a window; null for none),
// and returns when it is dismissed.
void ShowSystemBox(void* owner, unsigned type, const char* text);

// Shows the fatal error box (no owner, the error icon, the text as it is) and ends the process.
[[noreturn]] void ShowFatalBoxAndExit(int exitCode, const char* text);

// A watch over every box, set by a run that keeps a log file or that nobody attends: called with the
// box's text before it is shown (and, for the fatal box, with its exit code; 0 for the others); when it
// returns 0 the box is not shown. Without a watch every box is shown.
typedef int (*BoxWatch)(const char* text, int fatalExitCode);
void SetBoxWatch(BoxWatch watch);

#endif
