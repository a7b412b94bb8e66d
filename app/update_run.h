// The update run from top to bottom: window, lookup, gates, the edition's actions and the outcome box.
#ifndef TIDEWAR_APP_UPDATE_RUN_H
#define TIDEWAR_APP_UPDATE_RUN_H

#include <windows.h>

// Free bytes below which the update refuses to start ("37mb").
static const unsigned long long kRequiredFreeBytes = 0x2500000ULL;

// Root path of the drive of a directory: "C:\" for "C:\Games\", "\" when it names no drive letter.
void FreeSpaceRootPath(const char* directory, char rootPath[4]);

// Runs the whole update with the switches already read (none: as a player starts it); returns the process
// exit code, which is 0 in every outcome when no switch was given.
int RunUpdate(HINSTANCE instance, int showCommand);

// Reads the switches of the process's command line, then runs the update as they ask; version goes into
// the log file.
int RunUpdateFromCommandLine(HINSTANCE instance, int showCommand, const char* version);

#endif
