// The switches an administrator's script gives the utility, read from its command line without Win32 so
// that the parsing also runs natively under the sanitizers. A started program with no switch (none, or
// only arguments that begin with neither '/' nor '-', such as a file dropped on its icon) runs as ever.
#ifndef TIDEWAR_RUN_COMMAND_LINE_H
#define TIDEWAR_RUN_COMMAND_LINE_H

#include <stddef.h>

enum {
    RUN_LOG_PATH_SIZE = 1024,   // the log file's path in UTF-8, terminator included
    RUN_BAD_SWITCH_SIZE = 64    // the first switch that was not understood, cut to fit
};

enum {
    USAGE_UNKNOWN_SWITCH = 1,
    USAGE_NO_LOG_FILE = 2,      // /log without a file name, or one too long
    USAGE_LOG_UNOPENABLE = 3,   // set by the caller that could not open the log file
    USAGE_LOG_TWICE = 4         // /log given more than once: which file was meant is not known
};

// What the command line asks for. Arguments that are not switches are passed over.
struct RunOptions {
    int anySwitch;                         // a switch was given: the exit code then tells the outcome
    int quiet;                             // /quiet, /S, /VERYSILENT, /qn: no window, no box, no Notepad
    int passive;                           // /passive, /SUPPRESSMSGBOXES, /qb, /SILENT: progress shown, nothing waits
                                           // or stays; /norestart is accepted and changes nothing
    int help;                              // /? or /help
    int usageError;                        // USAGE_* when the command line makes no sense
    char logPath[RUN_LOG_PATH_SIZE];       // /log FILE, /log:FILE, /log=FILE; empty when not asked for
    char badSwitch[RUN_BAD_SWITCH_SIZE];   // the argument that made the usage error
};

// The arguments after the program's own name, by the usual rules of a Windows command line.
const char* SkipProgramName(const char* commandLine);

// Copies the next argument of *cursor into argument (size bytes) and moves *cursor past it, by the rules
// the C runtime splits argv with: blanks and tabs separate arguments, quotes group them, 2n backslashes
// before a quote give n and the quote groups, 2n+1 give n and a literal quote, "" inside quotes is a quote.
// Returns 0 when no argument is left; an argument longer than the room is cut and *truncated set.
int NextArgument(const char** cursor, char* argument, size_t size, int* truncated);

// Reads the arguments (the command line after the program's name) into options. 1 when they make sense,
// 0 on a usage error (options->usageError is then set too).
int ParseRunOptions(const char* arguments, RunOptions* options);

#endif
