#include "run_mode.h"
#include "run_log.h"
#include "update.h"

#include <stdio.h>
#include <stdlib.h>

RunOptions gRunOptions;

static RunOutcome sNotedFailure = OUTCOME_COUNT;   // none yet

int RunShowsWindow(void)
{
    return !gRunOptions.quiet;
}

int RunWaitsForUser(void)
{
    return !gRunOptions.quiet && !gRunOptions.passive;
}

void ReportBox(HWND owner, const char* text, UINT type)
{
    RunLogBox(kBoxCaption, text);
    if (RunWaitsForUser())
        MessageBoxA(owner, text, kBoxCaption, type);
}

void NoteRunFailure(RunOutcome outcome)
{
    if (sNotedFailure == OUTCOME_COUNT)
        sNotedFailure = outcome;
}

RunOutcome NotedRunFailure(RunOutcome fallback)
{
    return sNotedFailure == OUTCOME_COUNT ? fallback : sNotedFailure;
}

int FinishRun(RunOutcome outcome)
{
    int exitCode = gRunOptions.anySwitch ? OutcomeExitCode(outcome) : 0;
    RunLogExit(exitCode, OutcomeWords(outcome));
    RunLogClose();
    return exitCode;
}

void EndRun(RunOutcome outcome)
{
    exit(FinishRun(outcome));   // the normal exit: every open stream is flushed and closed
}

void EndRunWithCode(int exitCode)
{
    RunLogExit(exitCode, "the game's archives could not be rebuilt");
    RunLogClose();
    exit(exitCode);
}

// The /? box, after a line that names what was wrong when it reports a usage error.
static void ShowUsage(const char* problem)
{
    char text[2048];
    size_t length = 0;
    if (problem[0] != '\0')
        length = (size_t)snprintf(text, sizeof text, "%s\n\n", problem);
    FormatUsageText(text + length, sizeof text - length);
    ReportBox(NULL, text, problem[0] != '\0' ? MB_ICONERROR : MB_OK);
}

// An argument of the command line (UTF-8) in the player's code page, for the box that names it.
static void ArgumentForBox(const char* utf8, char* ansi, int size)
{
    wchar_t wide[RUN_LOG_PATH_SIZE];
    ansi[0] = '\0';
    if (MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, RUN_LOG_PATH_SIZE))
        WideCharToMultiByte(CP_ACP, 0, wide, -1, ansi, size, NULL, NULL);
}

int StartRun(const wchar_t* commandLine, const char* version, int* exitCode)
{
    static char utf8[32768 * 3];
    if (!WideCharToMultiByte(CP_UTF8, 0, commandLine, -1, utf8, sizeof utf8, NULL, NULL))
        utf8[0] = '\0';
    char problem[RUN_LOG_PATH_SIZE + 64] = "";
    int understood = ParseRunOptions(SkipProgramName(utf8), &gRunOptions);
    char named[RUN_LOG_PATH_SIZE];
    ArgumentForBox(gRunOptions.badSwitch, named, sizeof named);
    if (!understood && gRunOptions.usageError == USAGE_NO_LOG_FILE)
        snprintf(problem, sizeof problem, "No log file named after %s!", named);
    else if (!understood)
        snprintf(problem, sizeof problem, "Unknown switch: %s", named);
    // The log file records a usage error too, when it can be opened.
    if (gRunOptions.logPath[0] != '\0' && !RunLogOpen(gRunOptions.logPath) && understood) {
        ArgumentForBox(gRunOptions.logPath, named, sizeof named);
        snprintf(problem, sizeof problem, "Can't open the log file %s!", named);
        gRunOptions.usageError = USAGE_LOG_UNOPENABLE;
    }
    RunLogHeader(version, commandLine);
    if (!gRunOptions.usageError && !gRunOptions.help)
        return 1;
    ShowUsage(problem);
    *exitCode = FinishRun(gRunOptions.usageError ? OUTCOME_USAGE_ERROR : OUTCOME_HELP);
    return 0;
}
