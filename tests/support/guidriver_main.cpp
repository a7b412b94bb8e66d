// guidriver: runs a program under the test bench's driver and prints what a player would have seen.
// Usage: guidriver [--cwd DIR] [--path-prepend P] [--path P] [--hold FILE] [--timeout MS] [--notepad-ms MS]
//                  [--reg-clear KEY] [--reg-show KEY] -- COMMAND...
// --reg-clear deletes every value of HKLM\KEY before the run; --reg-show prints them after it.
#include "gui_driver.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Keeps each log line or box text on one line of output, so that the output can be read line by
// line.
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

static void ClearValues(const char* subKey)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, subKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return;
    char name[256];
    DWORD length = sizeof name;
    // Deleting a value moves the rest down, so index 0 is always the next one. The break stops the
    // loop if a value cannot be deleted.
    while (RegEnumValueA(key, 0, name, &length, NULL, NULL, NULL, NULL) == ERROR_SUCCESS) {
        if (RegDeleteValueA(key, name) != ERROR_SUCCESS)
            break;
        // The call has replaced the buffer size with the length of the name, so the size must be
        // set again before the next call.
        length = sizeof name;
    }
    RegCloseKey(key);
}

// One line per value: "reg: NAME TYPE HEXBYTES"; "reg: none" when the key is missing.
static void ShowValues(const char* subKey)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        printf("reg: none\n");
        return;
    }
    char name[256];
    unsigned char data[1024];
    DWORD nameLength = sizeof name, dataLength = sizeof data, type = 0;
    // Nothing is deleted here, so the index advances. A REG_SZ value Name holding "ab" prints as
    // "reg: Name 1 616200", with its terminator included.
    for (DWORD i = 0; RegEnumValueA(key, i, name, &nameLength, NULL, &type, data, &dataLength) == ERROR_SUCCESS; i++) {
        printf("reg: %s %lu ", name, type);
        for (DWORD b = 0; b < dataLength; b++)
            printf("%02x", data[b]);
        printf("\n");
        nameLength = sizeof name;
        dataLength = sizeof data;
    }
    RegCloseKey(key);
}

int main(int argc, char** argv)
{
    const char* clearKey = NULL;
    const char* showKey = NULL;
    DriverOptions options;
    memset(&options, 0, sizeof options);
    int i = 1;
    for (; i < argc; i++) {
        // Leaves i at the first word of the command. For "--timeout 5000 -- a.exe x", the
        // separator is argument 3 and i ends at 4.
        if (strcmp(argv[i], "--") == 0) {
            i++;
            break;
        }
        // Each option takes the argument after it as its value, so the last argument cannot be an
        // option.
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
        else if (strcmp(argv[i], "--reg-clear") == 0)
            clearKey = argv[++i];
        else if (strcmp(argv[i], "--reg-show") == 0)
            showKey = argv[++i];
    }
    // Without a command there is nothing to run.
    if (i >= argc) {
        fprintf(stderr, "usage: guidriver [--cwd DIR] [--path-prepend P] [--path P] [--hold FILE] "
                        "[--timeout MS] [--notepad-ms MS] [--reg-clear KEY] [--reg-show KEY] -- COMMAND...\n");
        return 2;
    }
    char commandLine[4096] = "";
    for (; i < argc; i++) {
        // Each argument gets its own quotes, so one with spaces stays whole: a.exe and my file
        // become "a.exe" "my file". The size passed to strncat is the room left less one for the
        // terminator, so a command that is too long is cut off at 4095 characters.
        strncat(commandLine, "\"", sizeof commandLine - strlen(commandLine) - 1);
        strncat(commandLine, argv[i], sizeof commandLine - strlen(commandLine) - 1);
        strncat(commandLine, i + 1 < argc ? "\" " : "\"", sizeof commandLine - strlen(commandLine) - 1);
    }
    options.commandLine = commandLine;

    // Done before the start, so that with the same key for both options the values shown later
    // were written during the run.
    if (clearKey != NULL)
        ClearValues(clearKey);
    // The log alone takes 1024 * 512 = 524288 bytes, too much to put on the stack without care.
    DriverRun* run = (DriverRun*)calloc(1, sizeof *run);
    // Returns 0 also when the program started but could not be hooked; the error printed is then
    // the one saved before the clean-up.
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
    // Whether the main window was ever seen, so that a run that shows nothing tells an early end from a hang.
    printf("window: %s\n", run->windowShown ? "seen" : "not seen");
    if (run->notepadClosed)
        printf("notepad: closed %d window(s)\n", run->notepadClosed);
    if (showKey != NULL)
        ShowValues(showKey);
    printf("exit: %lu after %lu ms%s\n", run->exitCode, run->elapsedMs, run->timedOut ? " (timed out, killed)" : "");
    // The result tells how the driver fared: 0 for a finished run, 3 for a time-out, and 2 above
    // for wrong usage or a failed start. The program's own exit code appears only in the printed
    // line.
    return run->timedOut ? 3 : 0;
}
