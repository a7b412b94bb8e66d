// Windows implementation of notepad.h.
#include "notepad.h"
#include "answering_wait.h"
#include "path_buffer.h"

#include <windows.h>
#include <stdio.h>

// Notepad is looked for on PATH only, never in the current directory first: a program planted beside
// a downloaded update must not be started in its place.
static int FindNotepad(char program[PATH_SIZE])
{
    static char searchPath[32768];
    DWORD length = GetEnvironmentVariableA("PATH", searchPath, sizeof searchPath);
    if (length == 0 || length >= sizeof searchPath)
        return 0;
    char* filePart = NULL;
    DWORD found = SearchPathA(searchPath, "notepad.exe", NULL, PATH_SIZE, program, &filePart);
    return found != 0 && found < PATH_SIZE;
}

int RunNotepadAndWait(const char* path)
{
    char program[PATH_SIZE];
    if (!FindNotepad(program))
        return 0;
    // The path is quoted so that a game directory with blanks in it stays one argument.
    char commandLine[PATH_SIZE + 32];
    snprintf(commandLine, sizeof commandLine, "notepad.exe \"%s\"", path);
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    if (!CreateProcessA(program, commandLine, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process))
        return 0;
    WaitAnswering(process.hProcess);   // the player may read for minutes: the window still answers
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 1;
}
