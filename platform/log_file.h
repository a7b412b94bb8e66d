// The log file of an unattended run: lines appended to a file in UTF-8, each written through to the file as it
// comes, so that a process that is killed leaves its lines so far. Implemented by win32/log_file.cpp and, for host
// builds, the host twin (tests/twin/log_file.cpp).
#ifndef TIDEWAR_PLATFORM_LOG_FILE_H
#define TIDEWAR_PLATFORM_LOG_FILE_H

// Why a log file was refused: what is at its name.
enum LogFileRefusal {
    LOG_FILE_UNOPENABLE = 1,   // the system refused it (no such folder, no access, in use)
    LOG_FILE_LINK,             // a link, a dangling one included: the log is never written through one
    LOG_FILE_LINKED,           // a file that shares its data with another name (a hard link)
    LOG_FILE_FOLDER,           // a directory
    LOG_FILE_SPECIAL           // a pipe, a socket or a device
};

// Opens the file at utf8Path (full, or relative to the current folder) for appending, as the game's files
// are opened: created new where nothing is at its name (never through a link), else opened without
// following a link and used only when its handle shows a regular file with one link whose final path is
// that name. A new file starts with the UTF-8 mark. Others may read and append meanwhile. 0 when it is
// refused; *refusal (LOG_FILE_*) then says why.
int LogFileOpen(const char* utf8Path, int* refusal);
int LogFileIsOpen(void);
void LogFileClose(void);

// Appends one line, a line end (CR LF) added: text already in UTF-8, or in the player's code page. Of a
// longer line the first LOG_LINE_ROOM bytes of its UTF-8 form are written.
enum { LOG_LINE_ROOM = 12288 };
void LogFileAppendUtf8(const char* text);
void LogFileAppendLocal(const char* text);

#endif
