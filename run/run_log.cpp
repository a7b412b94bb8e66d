/*
 * Formats the run's events as lines and passes them to the log file's functions, which hold the
 * open file. RunLogOpen comes first, then the header; RunLogExit comes before RunLogClose. The
 * header goes out as UTF-8, the other lines in the local code page.
 */
#include "run_log.h"
#include "log_file.h"
#include "run_text.h"

#include <stdio.h>
#include <string.h>

int RunLogOpen(const char* utf8Path, int* refusal)
{
    return LogFileOpen(utf8Path, refusal);
}

void RunLogClose(void)
{
    LogFileClose();
}

void RunLogHeader(const char* version)
{
    if (!LogFileIsOpen())
        return;
    // Static for its size: with line below it would take almost 200,000 bytes of stack.
    static char commandLine[32768 * 3];
    ProcessCommandLineUtf8(commandLine, sizeof commandLine);
    char stamp[20];
    LocalTimeText(stamp);
    static char line[sizeof commandLine + 128];
    snprintf(line, sizeof line, "%s Tidewar Update %s: %s", stamp, version, commandLine);
    LogFileAppendUtf8(line);
}

void RunLogLine(const char* text)
{
    LogFileAppendLocal(text);
}

void RunLogBox(const char* caption, const char* text)
{
    if (!LogFileIsOpen())
        return;
    // Every line of the text, a trailing newline aside ("Can't alloc Resource!\n").
    const char* piece = text;
    do {
        size_t length = strcspn(piece, "\n");
        // "a\n\nb" gives three lines, the middle one blank; an empty text gives none.
        if (length > 0 || piece[length] == '\n') {
            char line[2400];
            snprintf(line, sizeof line, "Box [%s] %.*s", caption, (int)length, piece);
            LogFileAppendLocal(line);
        }
        piece += length;
        if (*piece == '\n')
            piece++;
    } while (*piece != '\0');
}

void RunLogExit(int exitCode, const char* words)
{
    char line[160];
    snprintf(line, sizeof line, "Exit code: %d (%s)", exitCode, words);
    LogFileAppendLocal(line);
}
