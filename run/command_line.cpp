/*
 * Splits a command line into arguments and turns the switches among them into a RunOptions. A
 * caller first steps over the program's name with SkipProgramName, then hands the rest to
 * ParseRunOptions, which takes one argument at a time through NextArgument; the cursor carries the
 * place from call to call. A usage error does not stop the parsing: UsageError keeps the first one
 * and the later switches are still read, so a log path given after a mistake is still filled in.
 */
#include "command_line.h"

#include <string.h>

static int IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

const char* SkipProgramName(const char* commandLine)
{
    // The program's name takes no escapes: up to the closing quote, or to the first blank.
    const char* at = commandLine;
    if (*at == '"') {
        at++;
        while (*at != '\0' && *at != '"')
            at++;
        if (*at == '"')
            at++;
    } else {
        while (*at != '\0' && !IsBlank(*at))
            at++;
    }
    while (IsBlank(*at))
        at++;
    return at;
}

int NextArgument(const char** cursor, char* argument, size_t size, int* truncated)
{
    const char* at = *cursor;
    while (IsBlank(*at))
        at++;
    if (*at == '\0') {
        *cursor = at;
        return 0;
    }
    size_t length = 0;
    *truncated = 0;
    int quoted = 0;
    while (*at != '\0' && (quoted || !IsBlank(*at))) {
        // The backslashes are counted ahead because their meaning depends on what follows them:
        // \\\" gives one backslash and a literal quote, \\" gives one backslash and turns grouping
        // on or off, and a\b keeps its one.
        size_t backslashes = 0;
        while (at[backslashes] == '\\')
            backslashes++;
        size_t literal = backslashes;   // backslashes not before a quote stay as they are
        char add = '\0';
        if (at[backslashes] == '"') {
            literal = backslashes / 2;
            if (backslashes % 2 == 1) {
                add = '"';
            } else if (quoted && at[backslashes + 1] == '"') {
                add = '"';   // "" inside quotes
                // Steps over one quote of the pair; the common advance below takes the other.
                at++;
            } else {
                quoted = !quoted;
            }
            at += backslashes + 1;
        } else if (backslashes == 0) {
            add = *at++;
        } else {
            at += backslashes;
        }
        for (size_t i = 0; i < literal + (add != '\0'); i++) {
            // One byte is kept for the terminator, so size must be at least 1. What does not fit
            // is dropped but still read, which leaves the cursor after the whole argument.
            if (length + 1 >= size) {
                *truncated = 1;
                continue;
            }
            argument[length++] = i < literal ? '\\' : add;
        }
    }
    argument[length] = '\0';
    *cursor = at;
    return 1;
}

// ASCII letters folded: switch names are plain English words.
static int SameName(const char* given, size_t length, const char* name)
{
    // The length comes first because given may run on past it, as in "log:file". Letters are
    // folded in given alone, so name must be lower case.
    if (strlen(name) != length)
        return 0;
    for (size_t i = 0; i < length; i++) {
        char c = given[i];
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
        if (c != name[i])
            return 0;
    }
    return 1;
}

static int UsageError(RunOptions* options, int kind, const char* argument)
{
    if (!options->usageError) {
        options->usageError = kind;
        strncpy(options->badSwitch, argument, sizeof options->badSwitch - 1);
        options->badSwitch[sizeof options->badSwitch - 1] = '\0';
    }
    return 0;
}

static int SetLogPath(RunOptions* options, const char* path, int truncated, const char* argument)
{
    // A cut path is refused: its shortened name would be another file.
    if (path[0] == '\0' || truncated || strlen(path) >= sizeof options->logPath)
        return UsageError(options, USAGE_NO_LOG_FILE, argument);
    // The first path stays in place; the error names the second.
    if (options->logPath[0] != '\0')
        return UsageError(options, USAGE_LOG_TWICE, path);
    strcpy(options->logPath, path);
    return 1;
}

int ParseRunOptions(const char* arguments, RunOptions* options)
{
    memset(options, 0, sizeof *options);
    const char* cursor = arguments;
    // The 8 extra bytes hold the switch before a path: "/log:" and 1023 bytes of path take 1029
    // with the terminator, out of 1032.
    char argument[RUN_LOG_PATH_SIZE + 8];
    int truncated = 0;
    while (NextArgument(&cursor, argument, sizeof argument, &truncated)) {
        if (argument[0] != '/' && argument[0] != '-')
            continue;
        options->anySwitch = 1;
        const char* name = argument + 1;
        // The first ':' or '=' ends the name and later ones belong to the value: /log:C:\a.txt
        // gives "log" and C:\a.txt.
        size_t nameLength = strcspn(name, ":=");
        if (name[nameLength] != '\0') {
            // Only /log takes a value in the same argument.
            if (!SameName(name, nameLength, "log"))
                UsageError(options, USAGE_UNKNOWN_SWITCH, argument);
            else
                SetLogPath(options, name + nameLength + 1, truncated, argument);
            continue;
        }
        // The other installers' spellings that administrators copy: /qn and /qb are msiexec's, /SILENT
        // shows progress as /passive does; /norestart asks for what the update never does.
        if (SameName(name, nameLength, "quiet") || SameName(name, nameLength, "s")
            || SameName(name, nameLength, "verysilent") || SameName(name, nameLength, "qn")) {
            options->quiet = 1;
        } else if (SameName(name, nameLength, "passive") || SameName(name, nameLength, "suppressmsgboxes")
                   || SameName(name, nameLength, "qb") || SameName(name, nameLength, "silent")) {
            options->passive = 1;
        } else if (SameName(name, nameLength, "norestart")) {
        } else if (SameName(name, nameLength, "?") || SameName(name, nameLength, "help")) {
            options->help = 1;
        } else if (SameName(name, nameLength, "log")) {
            char path[RUN_LOG_PATH_SIZE + 8];
            int pathTruncated = 0;
            if (!NextArgument(&cursor, path, sizeof path, &pathTruncated))
                UsageError(options, USAGE_NO_LOG_FILE, argument);
            else
                SetLogPath(options, path, pathTruncated, argument);
        } else {
            UsageError(options, USAGE_UNKNOWN_SWITCH, argument);
        }
    }
    return !options->usageError;
}
