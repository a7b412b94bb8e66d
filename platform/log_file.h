// The log file of an unattended run: lines appended to a file in UTF-8, each written through to the file as it
// comes, so that a process that is killed leaves its lines so far. Implemented by win32/log_file.cpp and, for host
// builds, the host twin (tests/twin/log_file.cpp).
#ifndef TIDEWAR_PLATFORM_LOG_FILE_H
#define TIDEWAR_PLATFORM_LOG_FILE_H

// Opens the file at utf8Path (full, or relative to the current folder) for appending, creating it when
// missing; a new file starts with the UTF-8 mark. Others may read and append meanwhile. 0 when it cannot
// be opened.
int LogFileOpen(const char* utf8Path);
int LogFileIsOpen(void);
void LogFileClose(void);

// Appends one line, a line end (CR LF) added: text already in UTF-8, or in the player's code page. Of a
// longer line the first LOG_LINE_ROOM bytes of its UTF-8 form are written.
enum { LOG_LINE_ROOM = 12288 };
void LogFileAppendUtf8(const char* text);
void LogFileAppendLocal(const char* text);

#endif
