// A stand-in for Notepad on PATH: records its command line beside itself, takes a moment as a reader
// would (TIDEWAR_NOTEPAD_MS), and leaves a marker when it ends, so tests can see that the update waited for it.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, sizeof path);
    char* slash = strrchr(path, '\\');
    slash[1] = '\0';
    char log[MAX_PATH], marker[MAX_PATH];
    snprintf(log, sizeof log, "%snotepad-calls.txt", path);
    snprintf(marker, sizeof marker, "%snotepad-ended", path);
    FILE* file = fopen(log, "ab");
    if (file) {
        fprintf(file, "%s\n", GetCommandLineA());
        fclose(file);
    }
    // TIDEWAR_NOTEPAD_MS sets how long it stays open (benchmarks use 0).
    const char* stay = getenv("TIDEWAR_NOTEPAD_MS");
    Sleep(stay ? (DWORD)atoi(stay) : 500);
    file = fopen(marker, "wb");
    if (file)
        fclose(file);
    return 0;
}
