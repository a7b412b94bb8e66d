// guidriver: runs a program under the test bench's driver and prints what a player would have seen.
// Usage: guidriver [--cwd DIR] [--path-prepend P] [--path P] [--hold FILE] [--timeout MS] -- COMMAND...
#include "gui_driver.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void PrintEscaped(FILE* out, const char* text)
{
    for (; *text; text++) {
        if (*text == '\n')
            fputs("\\n", out);
        else if (*text == '\r')
            fputs("\\r", out);
        else if (*text == '\t')
            fputs("\\t", out);
        else
            fputc(*text, out);
    }
}

int main(int argc, char** argv)
{
    DriverOptions options;
    memset(&options, 0, sizeof options);
    int i = 1;
    for (; i < argc; i++) {
        if (strcmp(argv[i], "--") == 0) {
            i++;
            break;
        }
        if (i + 1 >= argc)
            break;
        if (strcmp(argv[i], "--cwd") == 0)
            options.currentDir = argv[++i];
        else if (strcmp(argv[i], "--path-prepend") == 0)
            options.pathPrepend = argv[++i];
        else if (strcmp(argv[i], "--path") == 0)
            options.pathReplace = argv[++i];
        else if (strcmp(argv[i], "--hold") == 0)
            options.holdFile = argv[++i];
        else if (strcmp(argv[i], "--timeout") == 0)
            options.timeoutMs = strtoul(argv[++i], NULL, 10);
        else if (strcmp(argv[i], "--notepad-ms") == 0)
            options.notepadCloseMs = strtoul(argv[++i], NULL, 10);
    }
    if (i >= argc) {
        fprintf(stderr, "usage: guidriver [--cwd DIR] [--path-prepend P] [--path P] [--hold FILE] "
                        "[--timeout MS] [--notepad-ms MS] -- COMMAND...\n");
        return 2;
    }
    char commandLine[4096] = "";
    for (; i < argc; i++) {
        strncat(commandLine, "\"", sizeof commandLine - strlen(commandLine) - 1);
        strncat(commandLine, argv[i], sizeof commandLine - strlen(commandLine) - 1);
        strncat(commandLine, i + 1 < argc ? "\" " : "\"", sizeof commandLine - strlen(commandLine) - 1);
    }
    options.commandLine = commandLine;

    DriverRun* run = (DriverRun*)calloc(1, sizeof *run);
    if (!DriveProgramWith(&options, run)) {
        fprintf(stderr, "guidriver: cannot start %s (error %lu)\n", commandLine, GetLastError());
        return 2;
    }
    for (int line = 0; line < run->logCount; line++) {
        printf("log: ");
        PrintEscaped(stdout, run->log[line]);
        printf("\n");
    }
    for (int box = 0; box < run->boxCount; box++) {
        printf("box: (%lu ms, peak %lu KiB) [%s] %s%s ", run->boxes[box].atMs, run->boxes[box].peakWorkingSetKb,
               run->boxes[box].caption, run->boxes[box].owned ? "owned" : "no-owner",
               run->boxes[box].errorIcon ? " error-icon" : "");
        PrintEscaped(stdout, run->boxes[box].text);
        printf("\n");
    }
    if (run->notepadClosed)
        printf("notepad: closed %d window(s)\n", run->notepadClosed);
    printf("exit: %lu after %lu ms%s\n", run->exitCode, run->elapsedMs, run->timedOut ? " (timed out, killed)" : "");
    return run->timedOut ? 3 : 0;
}
