// zgf: lists, checks, extracts and creates ZGF archives for the maintainers and the tests.
#include "zgf_load.h"

#include <string.h>

static void Usage(void)
{
    fprintf(stderr,
            "usage: zgf list ARCHIVE\n"
            "       zgf check ARCHIVE\n"
            "       zgf extract ARCHIVE DIR [NAME...]\n"
            "       zgf create ARCHIVE FILE...\n");
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        Usage();
        return 2;
    }
    const char* command = argv[1];
    if (strcmp(command, "list") == 0)
        return ZgfList(argc - 2, argv + 2);
    if (strcmp(command, "check") == 0)
        return ZgfCheck(argc - 2, argv + 2);
    if (strcmp(command, "extract") == 0)
        return ZgfExtract(argc - 2, argv + 2);
    if (strcmp(command, "create") == 0)
        return ZgfCreate(argc - 2, argv + 2);
    Usage();
    return 2;
}
