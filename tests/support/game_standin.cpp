// A stand-in for the running game: copied into a test's game folder under the game's name (padded to a
// release's size), it holds its archives open for reading as the game does while it plays, and ends when
// the test ends it or after a minute.
#include <windows.h>
#include <string.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    char pattern[MAX_PATH];
    GetModuleFileNameA(NULL, pattern, sizeof pattern);
    char* slash = strrchr(pattern, '\\');
    strcpy(slash + 1, "*.zgf");
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            strcpy(slash + 1, found.cFileName);
            // Left open until the process ends; others may read, nobody may write or replace it.
            CreateFileA(pattern, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    strcpy(slash + 1, "game-ready");
    CloseHandle(CreateFileA(pattern, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
    Sleep(60000);
    return 0;
}
