// zgf: lists, checks, extracts and creates ZGF archives for the maintainers and the tests.
#include "tool_arguments.h"
#include "tool_output.h"
#include "zgf_load.h"

#include <string.h>

// One row per command. run gets the operands alone, without the command name or options, and its
// result becomes the process's exit code.
struct ZgfCommand {
    const char* name;
    int (*run)(int argc, char** argv);
    const char* usage;   // one line of the tool's usage
};

// Both the dispatch in main and the usage text walk this table, so a row added here is found by
// name and shown in the help without further changes.
static const ZgfCommand kCommands[] = {
    {"list", ZgfList, "zgf list ARCHIVE                   the header figures and one line per entry"},
    {"check", ZgfCheck, "zgf check ARCHIVE                  the rules of an archive as the update delivers it"},
    {"extract", ZgfExtract, "zgf extract ARCHIVE DIR [NAME...]  entries (all, or those named) into DIR"},
    {"create", ZgfCreate, "zgf create ARCHIVE FILE...         an archive of the files, in the delivered form"},
};

static const char kUsageNotes[] = "       zgf --help | --version | COMMAND --help\n"
                                  "ARCHIVE \"-\" is standard input (list, check, extract) or standard output "
                                  "(create); \"--\" ends the\n"
                                  "options, so that a name may begin with \"-\".\n";

// Prints the lines of all commands and the notes, or one command's line alone. only is matched by
// address, so it must point into kCommands itself, not to a copy of a row.
static void PrintUsage(FILE* stream, const ZgfCommand* only)
{
    // The first line printed gets "usage: " and later ones seven spaces, the same width, so the
    // commands line up.
    int first = 1;
    for (const ZgfCommand& command : kCommands) {
        if (only == nullptr || only == &command) {
            fprintf(stream, "%s%s\n", first ? "usage: " : "       ", command.usage);
            first = 0;
        }
    }
    if (only == nullptr)
        fputs(kUsageNotes, stream);
}

int main(int argc, char** argv)
{
    IgnoreBrokenPipes();
    if (argc < 2) {
        fputs("zgf: no command given\n", stderr);
        PrintUsage(stderr, nullptr);
        return 2;
    }
    const char* name = argv[1];
    if (strcmp(name, "--help") == 0 || strcmp(name, "-h") == 0) {
        PrintUsage(stdout, nullptr);
        return FinishStandardOutput("zgf") ? 0 : 1;
    }
    if (strcmp(name, "--version") == 0)
        return PrintToolVersion("zgf");
    for (const ZgfCommand& command : kCommands) {
        if (strcmp(name, command.name) != 0)
            continue;
        // argc is at least 2 here, so count cannot be negative; it is 0 when the command stands
        // alone.
        int count = argc - 2;
        const char* unknown;
        // No zgf command takes an option of its own, so both option pointers are null and whatever
        // else begins with "-" before "--" is unknown.
        ToolArguments read = ReadToolArguments(&count, argv + 2, nullptr, nullptr, &unknown);
        if (read == TOOL_ARGUMENTS_HELP) {
            PrintUsage(stdout, &command);
            return FinishStandardOutput("zgf") ? 0 : 1;
        }
        if (read == TOOL_ARGUMENTS_UNKNOWN) {
            fprintf(stderr, "zgf: unknown option %s (\"--\" ends the options)\n", unknown);
            PrintUsage(stderr, &command);
            return 2;
        }
        // count and argv now hold operands only: "zgf extract -- -a out" runs ZgfExtract with
        // count 2, "-a" and "out".
        return command.run(count, argv + 2);
    }
    fprintf(stderr, "zgf: unknown command: %s\n", name);
    PrintUsage(stderr, nullptr);
    return 2;
}
