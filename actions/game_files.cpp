#include "game_files.h"
#include "update.h"

#include <stdio.h>

void DeleteGameFile(const char* fileName)
{
    char path[GAME_PATH_SIZE];
    if (MakeGamePath(path, fileName))
        DeleteFileA(path);
}

// Notepad is looked for on PATH only, never in the current directory first: a program planted beside
// a downloaded update must not be started in its place.
static int FindNotepad(char program[MAX_PATH])
{
    static char searchPath[32768];
    DWORD length = GetEnvironmentVariableA("PATH", searchPath, sizeof searchPath);
    if (length == 0 || length >= sizeof searchPath)
        return 0;
    char* filePart = NULL;
    DWORD found = SearchPathA(searchPath, "notepad.exe", NULL, MAX_PATH, program, &filePart);
    return found != 0 && found < MAX_PATH;
}

void ViewWithNotepad(const char* fileName)
{
    char path[GAME_PATH_SIZE];
    char program[MAX_PATH];
    // The path is quoted so that a game directory with blanks in it stays one argument.
    char commandLine[GAME_PATH_SIZE + 32];
    int started = 0;
    if (MakeGamePath(path, fileName) && FindNotepad(program)) {
        snprintf(commandLine, sizeof commandLine, "notepad.exe \"%s\"", path);
        STARTUPINFOA startup;
        ZeroMemory(&startup, sizeof startup);
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process;
        if (CreateProcessA(program, commandLine, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) {
            started = 1;
            WaitForSingleObject(process.hProcess, INFINITE);
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
    }
    if (!started) {
        ShowBox(MB_ICONERROR, "Can't find NODEPAD.EXE to view %s!", fileName);
    }
}
