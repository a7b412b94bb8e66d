/*
 * Maps each way a run can end to its exit code and its few words, and writes the usage text from
 * the same code constants. Both lookups index one table by the outcome's value, so a new outcome
 * needs its row at the same position. The 0 and the archive codes stand in the usage text as plain
 * digits and must be kept right by hand.
 */
#include "run_outcome.h"

#include <stdio.h>

// Outcomes may share a code and differ in their words: a failed write and a running game both give
// 11.
struct OutcomeRow {
    int exitCode;
    const char* words;
};

// In the order of RunOutcome. The /? box and docs/deploying.md list these codes.
static const OutcomeRow kOutcomes[OUTCOME_COUNT] = {
    {0, "updated"},
    {0, "already up to date"},
    {0, "switches listed"},
    {EXIT_CODE_USAGE_ERROR, "usage error"},
    {EXIT_CODE_GAME_NOT_FOUND, "game not found"},
    {EXIT_CODE_RELEASE_UNKNOWN, "release not identified"},
    {EXIT_CODE_NOT_APPLICABLE, "this update does not apply to the installed release"},
    {EXIT_CODE_NO_FREE_SPACE, "not enough free disk space"},
    {EXIT_CODE_ALREADY_RUNNING, "another copy is already running"},
    {EXIT_CODE_WRITE_FAILED, "a file could not be written"},
    {EXIT_CODE_WRITE_FAILED, "the game is running"},
    {EXIT_CODE_DAMAGED_DATA, "damaged update data"},
};

int OutcomeExitCode(RunOutcome outcome)
{
    // The outcome must be below OUTCOME_COUNT, which has no row; there is no range check here or
    // in OutcomeWords.
    return kOutcomes[outcome].exitCode;
}

const char* OutcomeWords(RunOutcome outcome)
{
    return kOutcomes[outcome].words;
}

size_t FormatUsageText(char* text, size_t size)
{
    // The %d places take the constants in the order listed after the text, so a line added or
    // moved must move its constant too.
    int length = snprintf(text, size,
                          "TidewarUpdate.exe [/quiet | /passive] [/log FILE]\n"
                          "\n"
                          "/quiet\tno window, no box, no Notepad (also /S, /VERYSILENT, /qn)\n"
                          "/passive\tthe window shows progress; nothing waits, it closes at the end\n"
                          "\t(also /SUPPRESSMSGBOXES, /SILENT, /qb)\n"
                          "/norestart\taccepted; the update never restarts the computer\n"
                          "/log FILE\tappends a record of the run to FILE (also /log:FILE, /log=FILE)\n"
                          "/?, /help\tthis list\n"
                          "\n"
                          "Exit codes:\n"
                          "0\tupdated, or already up to date\n"
                          "%d\tusage error\n"
                          "%d\tgame not found, or its registration unreadable\n"
                          "%d\trelease not identified\n"
                          "%d\tthis update does not apply to the installed release\n"
                          "%d\tnot enough free disk space\n"
                          "%d\tanother copy is already running\n"
                          "%d\ta file could not be written (disk full, file in use, the game running)\n"
                          "%d\tdamaged update data\n"
                          "4, 5, 6, 10, 12-16\tthe game's archives could not be rebuilt",
                          EXIT_CODE_USAGE_ERROR, EXIT_CODE_GAME_NOT_FOUND, EXIT_CODE_RELEASE_UNKNOWN,
                          EXIT_CODE_NOT_APPLICABLE, EXIT_CODE_NO_FREE_SPACE, EXIT_CODE_ALREADY_RUNNING,
                          EXIT_CODE_WRITE_FAILED, EXIT_CODE_DAMAGED_DATA);
    if (length < 0)
        return 0;
    // snprintf returns the length the whole text would have had; when it was cut to a size of 100,
    // the length written is 99. size must be at least 1, or size - 1 would wrap.
    return (size_t)length < size ? (size_t)length : size - 1;
}
