// Windows implementation of processes.h.
#include "processes.h"
#include "held_game_folder.h"
#include "path_split.h"

#include <windows.h>
#include <tlhelp32.h>

// Tells whether a program runs by comparing file identities instead of path texts.
// ProgramIsRunning identifies the wanted file once, then walks a snapshot of the processes; those
// with the same base name go to ProcessRunsFile, which identifies the process's image file and
// compares volume and index.
struct FileIdentity {
    DWORD volume;
    DWORD indexHigh;
    DWORD indexLow;
};

// Opened for no access at all, which a running program's image allows.
static int IdentifyFile(const char* path, FileIdentity* identity)
{
    HANDLE file = OpenInGameFolder(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    BY_HANDLE_FILE_INFORMATION information;
    int known = GetFileInformationByHandle(file, &information) != 0;
    CloseHandle(file);
    identity->volume = information.dwVolumeSerialNumber;
    identity->indexHigh = information.nFileIndexHigh;
    identity->indexLow = information.nFileIndexLow;
    return known;
}

static int ProcessRunsFile(DWORD processId, const FileIdentity* program)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    // A process that has ended or refuses this access counts as not running the program.
    if (process == NULL)
        return 0;
    char image[MAX_PATH];
    DWORD length = sizeof image;
    FileIdentity identity;
    // The order matters: identity is filled in only once the image path is known and its file
    // could be opened.
    int same = QueryFullProcessImageNameA(process, 0, image, &length) && IdentifyFile(image, &identity)
               && identity.volume == program->volume && identity.indexHigh == program->indexHigh
               && identity.indexLow == program->indexLow;
    CloseHandle(process);
    return same;
}

int ProgramIsRunning(const char* path)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    int running = 0;
    int identified = 0;
    FileIdentity program;
    PROCESSENTRY32 entry;
    entry.dwSize = sizeof entry;
    // Only the processes of the program's file name are looked at closer, and the program's own identity
    // (whose volume serial costs Wine a round trip to its mount manager) is taken only for them.
    for (BOOL more = Process32First(snapshot, &entry); more && !running; more = Process32Next(snapshot, &entry)) {
        if (_stricmp(PathBaseName(entry.szExeFile), PathBaseName(path)) != 0)
            continue;
        if (!identified && !IdentifyFile(path, &program))
            break;
        identified = 1;
        running = ProcessRunsFile(entry.th32ProcessID, &program);
    }
    CloseHandle(snapshot);
    return running;
}
