// What the archive code, and the executor's output files, need of the system: a file search, stream
// positions past 2 GiB, transient files, removal, and the fatal box with the end of the process. The
// Windows edge lives in archive/win32/, its POSIX twin in archive/posix/ (host tests, sanitizers, fuzzers).
#ifndef TIDEWAR_ARCHIVE_PLATFORM_H
#define TIDEWAR_ARCHIVE_PLATFORM_H

#include "game_path.h"

#include <stdint.h>
#include <stdio.h>

// ---- file search: the matches of a pattern whose last component may hold '*' and '?' ----

enum { SEARCH_ATTRIBUTE_DIRECTORY = 0x10 };

struct FileSearchRecord {
    uint32_t attributes;    // SEARCH_ATTRIBUTE_DIRECTORY for a directory
    int32_t time;           // last-write time, seconds since 1970
    uint32_t size;          // low 32 bits
    char name[PATH_SIZE];   // bare name as the file system spells it
};

// Starts a search; 0 when nothing matches. *search is passed to the next two routines.
int FileSearchFirst(const char* pattern, void** search, FileSearchRecord* record);
int FileSearchNext(void* search, FileSearchRecord* record);
void FileSearchClose(void* search);

// ---- streams: the archive code opens and closes its reading streams here, so that a fatal exit can
// close each one that is still open ----

FILE* StreamOpenRead(const char* path);   // binary reading; null when it cannot be opened
void StreamClose(FILE* stream);

// Moves a stream to an absolute offset; 0 on failure.
int StreamSeek(FILE* stream, uint64_t offset);
// The length of the stream's file; 0 on failure.
int StreamSize(FILE* stream, uint64_t* size);
// Closes every open stream but the standard ones, transient files included (which the system then removes).
void CloseAllStreams(void);

// ---- transient files: written beside their final place; the system removes one whenever the process
// ends (a kill, a crash, a fatal exit) until it is committed, so an interrupted run leaves nothing ----

struct TransientFile {
    FILE* stream;    // binary writing; closing it closes the file
    void* handle;    // the system's handle of the file
    void* flusher;   // the background flush of TransientFileFlushAhead; null until it is first asked for
};

// Creates the file (emptying one of that name), marked for removal. 0 when it cannot be created.
int TransientFileCreate(const char* path, TransientFile* file);

// Starts bringing what has been written so far to the disk in the background and returns at once, so that
// the seal of a large file has little left to wait for. Only a head start: the seal still flushes it all.
// Writers call it once per TRANSIENT_FLUSH_AHEAD_STEP bytes written.
void TransientFileFlushAhead(TransientFile* file);
enum { TRANSIENT_FLUSH_AHEAD_STEP = 16 << 20 };

// Brings every written byte to the disk and checks that the file holds exactly expectedSize bytes: the
// stream's writes, its flush and the system's flush must all have succeeded. 0 otherwise.
int TransientFileSeal(TransientFile* file, uint64_t expectedSize);

// Gives a sealed file the name targetPath in one step, replacing what is there, and closes it. Its removal
// is called off just before the rename, on the still open file, so that the instant in which a kill would
// leave it behind is as short as the system allows. 0 when it failed: the file is then removed.
int TransientFileCommit(TransientFile* file, const char* path, const char* targetPath);

// Closes the file and removes it.
void TransientFileDiscard(TransientFile* file, const char* path);

// ---- removal and the end ----

// Removes a file; a file that is not there, or cannot go, is passed over.
void RemoveFile(const char* path);

// Shows the fatal error box (no owner, the error icon, the text as it is) and ends the process.
[[noreturn]] void ShowFatalBoxAndExit(int exitCode, const char* text);

#endif
