// How a run ended, and the exit code that tells a script so. The codes stay clear of the archive code's
// fatal codes (4, 5, 6, 10, 12 to 16), which keep their meaning. A run started with no switch ends with
// exit code 0 in every outcome but those fatal ones, as it always has.
#ifndef TIDEWAR_RUN_RUN_OUTCOME_H
#define TIDEWAR_RUN_RUN_OUTCOME_H

#include <stddef.h>

enum RunOutcome {
    OUTCOME_UPDATED,
    OUTCOME_UP_TO_DATE,        // already at the release this update makes, or called already installed
    OUTCOME_HELP,              // the switches were listed
    OUTCOME_USAGE_ERROR,       // an unknown switch, /log without a file, a log file that cannot be opened
    OUTCOME_GAME_NOT_FOUND,    // no registration, unreadable, or no executable where it points
    OUTCOME_RELEASE_UNKNOWN,   // the executable's size names no release
    OUTCOME_NOT_APPLICABLE,    // a release this update does not apply to
    OUTCOME_NO_FREE_SPACE,     // under 37 MB free, or the free space cannot be read
    OUTCOME_ALREADY_RUNNING,   // another copy of the utility is at work
    OUTCOME_WRITE_FAILED,      // a file could not be written (disk full, file in use)
    OUTCOME_GAME_RUNNING,      // the game holds the files the update replaces
    OUTCOME_DAMAGED_DATA,      // a payload is missing or not what the build recorded
    OUTCOME_COUNT
};

enum {
    EXIT_CODE_USAGE_ERROR = 1,
    EXIT_CODE_GAME_NOT_FOUND = 2,
    EXIT_CODE_RELEASE_UNKNOWN = 3,
    EXIT_CODE_NOT_APPLICABLE = 7,
    EXIT_CODE_NO_FREE_SPACE = 8,
    EXIT_CODE_ALREADY_RUNNING = 9,
    EXIT_CODE_WRITE_FAILED = 11,
    EXIT_CODE_DAMAGED_DATA = 17
};

// The exit code of an outcome when a switch was given.
int OutcomeExitCode(RunOutcome outcome);
// The outcome in a few words, for the log file's last line ("updated", "the game is running").
const char* OutcomeWords(RunOutcome outcome);

// The text of the /? box: the switches and the exit codes. Returns the length written (cut to size).
size_t FormatUsageText(char* text, size_t size);

#endif
