// Whether a program is running. Implemented by win32/processes.cpp.
#ifndef TIDEWAR_PLATFORM_PROCESSES_H
#define TIDEWAR_PLATFORM_PROCESSES_H

// 1 when some process runs the program file at path: the same file on the disk, however its path is spelt
// (case, short names, another drive letter for the same folder).
int ProgramIsRunning(const char* path);

#endif
