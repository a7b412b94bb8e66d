// The reading streams of the archive code, opened and closed here so that a fatal exit can close each one
// that is still open, and stream positions past 2 GiB. Implemented by win32/streams.cpp and, for host
// builds, the host twin (tests/twin/streams.cpp).
#ifndef TIDEWAR_PLATFORM_STREAMS_H
#define TIDEWAR_PLATFORM_STREAMS_H

#include <stdint.h>
#include <stdio.h>

// Binary reading of a regular file of the game folder with one link, checked on the handle it is read
// through (files.h): null as well when a link, a directory or a file that shares its data is at path.
FILE* StreamOpenGameFile(const char* path);
void StreamClose(FILE* stream);

// Moves a stream to an absolute offset; 0 on failure.
int StreamSeek(FILE* stream, uint64_t offset);
// The length of the stream's file; 0 on failure.
int StreamSize(FILE* stream, uint64_t* size);
// Closes every open stream but the standard ones, transient files included (which the system then removes).
void CloseAllStreams(void);

#endif
