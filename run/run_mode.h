// How this run meets the person at the machine, from its switches: whether the window is shown, whether
// boxes and Notepad wait for an answer, and what the exit code says. With no switch every answer is the
// one a player has always had.
#ifndef TIDEWAR_RUN_RUN_MODE_H
#define TIDEWAR_RUN_RUN_MODE_H

#include "command_line.h"
#include "run_outcome.h"

extern RunOptions gRunOptions;

// Reads the process's command line, opens the log file and writes its first line (version in it), starts
// watching every box, and handles /? and usage errors. 1 when the run goes on; 0 when it ends here,
// *exitCode then being the process's exit code.
int StartRun(const char* version, int* exitCode);

int RunShowsWindow(void);    // 0 in /quiet
int RunWaitsForUser(void);   // 0 in /quiet and /passive: no box, no Notepad, no window left open

// A failed row records why, for the failure box that follows it.
void NoteRunFailure(RunOutcome outcome);
// The outcome noted by the failed row; fallback when none was.
RunOutcome NotedRunFailure(RunOutcome fallback);

// Writes the log file's last line and returns the exit code of the outcome (0 without a switch).
int FinishRun(RunOutcome outcome);
// FinishRun, then the standard library's normal exit with that code: every open stream is flushed and closed.
[[noreturn]] void EndRun(RunOutcome outcome);

#endif
