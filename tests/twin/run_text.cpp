// Stand-in of run_text.h for host tests: the player's code page is UTF-8 here.
#include "run_text.h"

#include <stdio.h>
#include <string.h>
#include <time.h>

void ProcessCommandLineUtf8(char* text, int size)
{
    // The arguments, each ended by a zero, joined with blanks.
    text[0] = '\0';
    FILE* file = fopen("/proc/self/cmdline", "rb");
    if (file == nullptr)
        return;
    size_t got = fread(text, 1, (size_t)size - 1, file);
    int whole = feof(file);
    fclose(file);
    if (!whole) {
        text[0] = '\0';
        return;
    }
    while (got > 0 && text[got - 1] == '\0')
        got--;
    for (size_t i = 0; i < got; i++) {
        if (text[i] == '\0')
            text[i] = ' ';
    }
    text[got] = '\0';
}

void Utf8ToLocal(const char* utf8, char* text, int size)
{
    snprintf(text, (size_t)size, "%s", utf8);
}

void LocalTimeText(char text[20])
{
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    strftime(text, 20, "%Y-%m-%d %H:%M:%S", &local);
}
