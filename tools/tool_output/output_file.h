// Where a maintainer tool writes its output without harming what it did not make: a regular file (or a
// new name) gets a new file beside it that takes the name only when whole; standard output, a device or a
// pipe is written in place and never removed.
#ifndef TIDEWAR_TOOLS_OUTPUT_FILE_H
#define TIDEWAR_TOOLS_OUTPUT_FILE_H

#include <stdio.h>

enum { TOOL_PATH_SIZE = 4096 };

struct ToolOutput {
    FILE* stream;
    int toStdout;                        // "-": standard output, flushed and left open
    int inPlace;                         // not a regular file: written where it is, never renamed or removed
    char target[TOOL_PATH_SIZE];         // the name the new file takes (a link's target when it has one)
    char partial[TOOL_PATH_SIZE + 16];   // the new file beside the target; empty when written in place
};

// Opens the output for path ("-" is standard output); 0 with errno set when it cannot.
int OpenToolOutput(const char* path, ToolOutput* output);
// Flushes it to the disk and gives the new file the target's name; 0 with errno set when anything of that
// failed, after which only the new file is removed.
int CommitToolOutput(ToolOutput* output);
// Ends a failed write: closes the stream and removes the new file beside the target, never the target.
void AbandonToolOutput(ToolOutput* output);

#endif
