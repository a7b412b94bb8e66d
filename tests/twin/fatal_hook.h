// Host builds only: a handler that FatalExit calls in place of ending the process, so that a fuzzer can
// drive the archive code's fatal paths within one process. The handler must not return (longjmp).
#ifndef TIDEWAR_TESTS_TWIN_FATAL_HOOK_H
#define TIDEWAR_TESTS_TWIN_FATAL_HOOK_H

typedef void (*FatalExitHandler)(int exitCode, const char* text);

void SetFatalExitHandler(FatalExitHandler handler);

#endif
