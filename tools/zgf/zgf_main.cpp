// zgf: lists, checks, extracts and creates ZGF archives for the maintainers and the tests.
#include "tool_output.h"
#include "zgf_load.h"

#include <string.h>

static const char kUsage[] =
    "usage: zgf list ARCHIVE                   the header figures and one line per entry\n"
    "       zgf check ARCHIVE                  the rules of an archive as the update delivers it\n"
    "       zgf extract ARCHIVE DIR [NAME...]  entries (all, or those named) into DIR\n"
    "       zgf create ARCHIVE FILE...         an archive of the files, in the delivered form\n"
    "       zgf --help | --version\n"
    "ARCHIVE \"-\" is standard input (list, check, extract) or standard output (create).\n";

// Returns 2 when the command is absent or unknown, otherwise the status of the command that ran.
int main(int argc, char** argv)
{
    IgnoreBrokenPipes();
    if (argc < 2) {
        fprintf(stderr, "zgf: no command given\n%s", kUsage);
        return 2;
    }
    const char* command = argv[1];
    if (strcmp(command, "--help") == 0 || strcmp(command, "-h") == 0) {
        // Help that was asked for is the result, so it goes to standard output; after a mistake
        // the same text goes to standard error and stays out of piped data.
        fputs(kUsage, stdout);
        return FinishStandardOutput("zgf") ? 0 : 1;
    }
    if (strcmp(command, "--version") == 0)
        return PrintToolVersion("zgf");
    // Each command sees only what follows its name: for "zgf list a.zgf" argc is 3, so ZgfList
    // gets argc 1 with "a.zgf" as argv[0].
    if (strcmp(command, "list") == 0)
        return ZgfList(argc - 2, argv + 2);
    if (strcmp(command, "check") == 0)
        return ZgfCheck(argc - 2, argv + 2);
    if (strcmp(command, "extract") == 0)
        return ZgfExtract(argc - 2, argv + 2);
    if (strcmp(command, "create") == 0)
        return ZgfCreate(argc - 2, argv + 2);
    fprintf(stderr, "zgf: unknown command: %s\n%s", command, kUsage);
    return 2;
}
