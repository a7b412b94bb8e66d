// What the maintainer tools share about their streams: a closed pipe reported as an error, not a
// signal; the version lines; standard output checked once it is flushed.
#ifndef TIDEWAR_TOOLS_TOOL_OUTPUT_H
#define TIDEWAR_TOOLS_TOOL_OUTPUT_H

// Called first in main: a write to a pipe whose reader has gone fails with EPIPE instead of ending the
// process without a word.
void IgnoreBrokenPipes(void);

// "NAME VERSION" and the copyright line on standard output; returns the exit code.
int PrintToolVersion(const char* tool);

// Flushes standard output; 1 when everything written to it reached it, else 0 after a line on standard
// error with the system's reason.
int FinishStandardOutput(const char* tool);

#endif
