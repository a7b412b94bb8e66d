// update_floor: the least a program must do to leave what a finished update leaves, the floor that
// tools/bench-update times the utility against. One common-controls window with a list box and the
// utility's manifest; it copies every file of a reference folder (the game folder after an update) into
// the game folder, each to a side file created new, in 1 MiB reads and writes, flushed, and renamed
// through its handle over its target, the executable last after a flush of the folder; then one box.
// Usage: update_floor REFERENCE-FOLDER GAME-FOLDER
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Copies the plain files of one folder into another behind a small window and ends with a message
// box that tells success from failure. WinMain walks the reference folder and hands each file to
// CopyOne, which fills a side file through the shared buffer and has RenameByHandle move it into
// place. An executable is only noted during the walk and follows once FlushFolder has succeeded.
// The copies run one after another on a single thread, so one static buffer is enough.
enum { CHUNK = 1 << 20 };

static unsigned char sChunk[CHUNK];

// Renames the open file itself, so it need not be closed and found again by name; the handle must
// carry DELETE access, which CopyOne asks for. Returns 0 when target does not convert or does not
// fit in MAX_PATH wide characters.
static int RenameByHandle(HANDLE handle, const char* target)
{
    WCHAR wide[MAX_PATH];
    int length = MultiByteToWideChar(CP_ACP, 0, target, -1, wide, MAX_PATH);
    if (length <= 0)
        return 0;
    size_t bytes = sizeof(FILE_RENAME_INFO) + (size_t)length * sizeof(WCHAR);
    FILE_RENAME_INFO* rename = (FILE_RENAME_INFO*)calloc(1, bytes);
    rename->ReplaceIfExists = TRUE;
    // The -1 above makes length count the terminator, while this field is in bytes without it:
    // "a.txt" gives length 6 and 10 bytes here.
    rename->FileNameLength = (DWORD)(length - 1) * sizeof(WCHAR);
    memcpy(rename->FileName, wide, (size_t)length * sizeof(WCHAR));
    int renamed = SetFileInformationByHandle(handle, FileRenameInfo, rename, (DWORD)bytes) != 0;
    free(rename);
    return renamed;
}

static int CopyOne(const char* from, const char* to)
{
    char side[MAX_PATH + 2];
    snprintf(side, sizeof side, "%s~", to);
    HANDLE source = CreateFileA(from, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    // CREATE_NEW refuses a side file that already exists, so the copy fails rather than write over
    // it.
    HANDLE copy = CreateFileA(side, GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ, NULL, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    int copied = source != INVALID_HANDLE_VALUE && copy != INVALID_HANDLE_VALUE;
    DWORD got = 0, put = 0;
    // Zero bytes read marks the end of the file, so an empty source writes nothing and still goes
    // on to the rename.
    while (copied && ReadFile(source, sChunk, CHUNK, &got, NULL) && got > 0)
        copied = WriteFile(copy, sChunk, got, &put, NULL) && put == got;
    // Flushed before the rename, so that the target's name never leads to data this copy has not
    // yet flushed.
    copied = copied && FlushFileBuffers(copy) && RenameByHandle(copy, to);
    if (source != INVALID_HANDLE_VALUE)
        CloseHandle(source);
    if (copy != INVALID_HANDLE_VALUE)
        CloseHandle(copy);
    return copied;
}

static int FlushFolder(const char* folder)
{
    // A directory opens only with FILE_FLAG_BACKUP_SEMANTICS, and FlushFileBuffers needs write
    // access on the handle.
    HANDLE handle = CreateFileA(folder, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
    if (handle == INVALID_HANDLE_VALUE)
        return 0;
    int flushed = FlushFileBuffers(handle) != 0;
    CloseHandle(handle);
    return flushed;
}

static int IsExecutable(const char* name)
{
    size_t length = strlen(name);
    // The length test keeps the pointer inside the name and leaves out a bare ".exe"; "a.exe" is
    // compared from offset 1.
    return length > 4 && _stricmp(name + length - 4, ".exe") == 0;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand)
{
    if (__argc != 3)
        return 2;
    const char* reference = __argv[1];
    const char* game = __argv[2];
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)GetStockObject(NULL_BRUSH);
    windowClass.lpszClassName = "UpdateFloor";
    RegisterClassExA(&windowClass);
    HWND window = CreateWindowExA(0, "UpdateFloor", "Update floor", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                  560, 400, NULL, NULL, instance, NULL);
    RECT client;
    GetClientRect(window, &client);
    HWND list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 0, 0,
                                client.right, client.bottom, window, NULL, instance, NULL);
    ShowWindow(window, showCommand);
    // Painted now, because no message loop runs while the files are copied.
    UpdateWindow(window);

    char pattern[MAX_PATH], from[MAX_PATH], to[MAX_PATH], executable[MAX_PATH] = "";
    snprintf(pattern, sizeof pattern, "%s\\*", reference);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    int failed = search == INVALID_HANDLE_VALUE;
    for (BOOL more = !failed; more; more = FindNextFileA(search, &found)) {
        // This also passes over "." and ".."; subfolders are not copied.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        if (IsExecutable(found.cFileName)) {
            snprintf(executable, sizeof executable, "%s", found.cFileName);
            continue;
        }
        snprintf(from, sizeof from, "%s\\%s", reference, found.cFileName);
        snprintf(to, sizeof to, "%s\\%s", game, found.cFileName);
        // A failure is kept but does not stop the walk, so the remaining files are still tried.
        failed |= !CopyOne(from, to);
        SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)found.cFileName);
    }
    if (search != INVALID_HANDLE_VALUE)
        FindClose(search);
    if (executable[0] != '\0') {
        snprintf(from, sizeof from, "%s\\%s", reference, executable);
        snprintf(to, sizeof to, "%s\\%s", game, executable);
        // The executable is not copied when the folder's flush fails, so it is never put in place
        // ahead of the other names.
        failed |= !FlushFolder(game) || !CopyOne(from, to);
        SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)executable);
    }
    MessageBoxA(window, failed ? "The floor failed." : "The floor is done.", "Tidewar Update", MB_OK);
    return failed;
}
