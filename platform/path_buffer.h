// Path buffers: the one size every path of the program fits in, and whole copies into them.
#ifndef TIDEWAR_PLATFORM_PATH_BUFFER_H
#define TIDEWAR_PLATFORM_PATH_BUFFER_H

// Every path buffer of the program: the platform's path limit of 260 bytes with the terminator.
enum { PATH_SIZE = 260 };

// Copies a path whole into a path buffer; 0, leaving the buffer empty, when it would not fit.
int CopyPath(char destination[PATH_SIZE], const char* source);

// Copies the drive and directory part of path, its last separator included (the folder a file is in);
// 0, leaving the buffer empty, when there is none.
int CopyPathFolder(char folder[PATH_SIZE], const char* path);

#endif
