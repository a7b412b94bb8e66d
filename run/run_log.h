// The record of one run that /log FILE appends to FILE: the first line, every log line, every box and the
// exit code, each written through as it happens (platform/log_file.h).
#ifndef TIDEWAR_RUN_RUN_LOG_H
#define TIDEWAR_RUN_RUN_LOG_H

// Opens the file for appending, creating it when missing (platform/log_file.h); 0 when it is refused, with
// *refusal (LOG_FILE_*) saying why.
int RunLogOpen(const char* utf8Path, int* refusal);
void RunLogClose(void);

// Each of these writes nothing while no log file is open.
// The first line: local date and time, the utility's version and its command line.
void RunLogHeader(const char* version);
// One line as the log window shows it.
void RunLogLine(const char* text);
// A box, shown or not: one line for each line of its text, "Box [caption] text".
void RunLogBox(const char* caption, const char* text);
// The last line: "Exit code: N (words)".
void RunLogExit(int exitCode, const char* words);

#endif
