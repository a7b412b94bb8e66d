// The log file of /log FILE: a record of one run appended to FILE in UTF-8, each line written through to
// the file as it happens, so that a run that is killed leaves its lines so far.
#ifndef TIDEWAR_APP_RUN_LOG_H
#define TIDEWAR_APP_RUN_LOG_H

// Opens the file for appending, creating it when missing; utf8Path is relative to the current folder or
// full. 0 when it cannot be opened.
int RunLogOpen(const char* utf8Path);
int RunLogIsOpen(void);
void RunLogClose(void);

// The first line: local date and time, the utility's version and its command line.
void RunLogHeader(const char* version, const wchar_t* commandLine);
// One line as the log window shows it, in the player's code page.
void RunLogLine(const char* text);
// A box, shown or not: one line for each line of its text, "Box [caption] text".
void RunLogBox(const char* caption, const char* text);
// The last line: "Exit code: N (words)".
void RunLogExit(int exitCode, const char* words);

#endif
