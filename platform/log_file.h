// The log file of an unattended run: lines appended to a file in UTF-8, each written through to the file
// as it comes, so that a process that is killed leaves its lines so far. Implemented by win32/log_file.cpp.
#ifndef TIDEWAR_PLATFORM_LOG_FILE_H
#define TIDEWAR_PLATFORM_LOG_FILE_H

// Opens the file at utf8Path (full, or relative to the current folder) for appending, creating it when
// missing; a new file starts with the UTF-8 mark. Others may read and append meanwhile. 0 when it cannot
// be opened.
int LogFileOpen(const char* utf8Path);
int LogFileIsOpen(void);
void LogFileClose(void);

// Appends one line, a line end (CR LF) added: text already in UTF-8, or in the player's code page.
void LogFileAppendUtf8(const char* text);
void LogFileAppendLocal(const char* text);

// The process's command line, whole, as UTF-8; empty when it does not fit.
void ProcessCommandLineUtf8(char* text, int size);
// UTF-8 in the player's code page, for a box that shows it; cut to size.
void Utf8ToLocal(const char* utf8, char* text, int size);
// The local date and time as "YYYY-MM-DD hh:mm:ss".
void LocalTimeText(char text[20]);

#endif
