#include "run_mode.h"
#include "boxes.h"
#include "log_file.h"
#include "run_text.h"
#include "run_log.h"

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

// Every box passes here before it is shown (boxes.h): it goes to the log file, and is shown only when
// someone is there to answer it. The fatal box's exit code ends the record.
static int WatchBox(const char* text, int fatalExitCode)
{
    RunLogBox(kBoxCaption, text);
    if (fatalExitCode != 0) {
        RunLogExit(fatalExitCode, "the game's archives could not be rebuilt");
        RunLogClose();
    }
    return RunWaitsForUser();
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
    exit(FinishRun(outcome));
}

// The /? box, after a line that names what was wrong when it reports a usage error.
static void ShowUsage(const char* problem)
{
    char text[2048];
    size_t length = 0;
    if (problem[0] != '\0')
        length = (size_t)snprintf(text, sizeof text, "%s\n\n", problem);
    FormatUsageText(text + length, sizeof text - length);
    ShowSystemBox(nullptr, problem[0] != '\0' ? BOX_ERROR : BOX_PLAIN, text);
}

// The line that says what is at a refused log file's name; empty when the system gave no more.
static const char* RefusalLine(int refusal)
{
    switch (refusal) {
    case LOG_FILE_LINK:
        return "\nThere is a link at that name: the log is never written through one.";
    case LOG_FILE_LINKED:
        return "\nThe file at that name shares its data with another name (a hard link).";
    case LOG_FILE_FOLDER:
        return "\nThere is a folder at that name.";
    case LOG_FILE_SPECIAL:
        return "\nThere is a pipe, a socket or a device at that name.";
    default:
        return "";
    }
}

int StartRun(const char* version, int* exitCode)
{
    static char commandLine[32768 * 3];
    ProcessCommandLineUtf8(commandLine, sizeof commandLine);
    SetBoxWatch(WatchBox);
    int understood = ParseRunOptions(SkipProgramName(commandLine), &gRunOptions);
    // The box names the argument in the player's code page.
    char named[RUN_LOG_PATH_SIZE];
    char problem[RUN_LOG_PATH_SIZE + 64] = "";
    Utf8ToLocal(gRunOptions.badSwitch, named, sizeof named);
    if (!understood && gRunOptions.usageError == USAGE_NO_LOG_FILE)
        snprintf(problem, sizeof problem, "No log file named after %s!", named);
    else if (!understood)
        snprintf(problem, sizeof problem, "Unknown switch: %s", named);
    else if (!understood && gRunOptions.usageError == USAGE_LOG_TWICE)
        snprintf(problem, sizeof problem, "Only one log file may be named, not also %s", named);
    // The log file records a usage error too, when it can be opened.
    int refusal = 0;
    if (gRunOptions.logPath[0] != '\0' && !RunLogOpen(gRunOptions.logPath, &refusal) && understood) {
        Utf8ToLocal(gRunOptions.logPath, named, sizeof named);
        snprintf(problem, sizeof problem, "Can't open the log file %s!%s", named, RefusalLine(refusal));
        gRunOptions.usageError = USAGE_LOG_UNOPENABLE;
    }
    RunLogHeader(version);
    if (!gRunOptions.usageError && !gRunOptions.help)
        return 1;
    ShowUsage(problem);
    *exitCode = FinishRun(gRunOptions.usageError ? OUTCOME_USAGE_ERROR : OUTCOME_HELP);
    return 0;
}
