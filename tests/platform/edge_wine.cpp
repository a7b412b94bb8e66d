// The edge contract's chores under Wine, where the edge is the Win32 code: folders on the Z: drive under
// /tmp, the outside program started as a Unix process (which Wine does not let its starter wait for, so
// its end is the file it writes last), and a child that is this program started again.
#include "edge_contract.h"
#include "test_files.h"
#include "test_folders.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <stdio.h>
#include <string.h>

// Carries out the contract's chores with Win32 calls, and hands to the outside script what must
// happen past Wine's own rules, such as links, special files and moves of held files. Paths stay
// in Windows form between the chores and are turned to Unix form just before they reach the
// script. Processes report to each other through exit codes and small files: the script's status,
// a description, a child's ready mark. The entry point either plays a child's part, chosen by its
// first argument, or runs the tests.
const EdgeSide kThisSide = SIDE_WINE;
const char kSeparator = '\\';

namespace {

// Bounds a wait for another process, in milliseconds. The polling loops add up their 2 ms sleeps,
// so they give up after 15000 rounds, which can take longer than 30 seconds by the clock.
enum { OUTSIDE_WAIT_MS = 30000 };

// "Z:\tmp\a" becomes "/tmp/a". A path already in Unix form comes back unchanged, so converting
// twice does no harm.
std::string UnixPathOf(const std::string& path)
{
    std::string unix = path.compare(0, 2, "Z:") == 0 ? path.substr(2) : path;
    for (char& c : unix) {
        if (c == '\\')
            c = '/';
    }
    return unix;
}

// The line is taken by value because CreateProcessA wants a writable buffer. With no separate
// program name given, the program is the line's first word, so a path with spaces must be quoted.
bool Start(std::string commandLine, PROCESS_INFORMATION* process)
{
    STARTUPINFOA startup;
    memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    return CreateProcessA(NULL, &commandLine[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup, process) != 0;
}

// Runs outside.sh with its arguments, each double-quoted (none holds a quote or a backslash) and paths in
// their Unix form; true when it succeeded.
bool Outside(const char* verb, const std::string& a, const std::string& b = std::string())
{
    // Gives each call a status file of its own: process 40 waits for "...-40-1", then "...-40-2".
    // A script that ends after its wait was given up thus cannot pass for the next one.
    static int runs;
    char done[MAX_PATH];
    snprintf(done, sizeof done, "Z:\\tmp\\tw-edge-outside-%lu-%d", GetCurrentProcessId(), ++runs);
    std::string command =
        std::string("/bin/sh \"" EDGE_OUTSIDE_SCRIPT "\" \"") + UnixPathOf(done) + "\" " + verb + " \"" + a + "\"";
    if (!b.empty())
        command += " \"" + b + "\"";
    PROCESS_INFORMATION process;
    if (!Start(command, &process))
        return false;
    // No handle of a Unix process can be waited on.
    for (int waited = 0; !PathExists(done) && waited < OUTSIDE_WAIT_MS; waited += 2)
        Sleep(2);
    std::string status = FileText(done);
    DeleteFileA(done);
    return status == "0\n";
}

}   // namespace

// The process id keeps test programs running at once apart. Leftovers of an earlier process with
// the same id are removed first, so the case starts empty.
std::string EdgeFolder(const char* label)
{
    char folder[MAX_PATH];
    snprintf(folder, sizeof folder, "Z:\\tmp\\tw-edge-%lu\\%s", GetCurrentProcessId(), label);
    RemoveTree(folder);
    MakeDirectories(folder);
    return std::string(folder) + "\\";
}

void EdgeFolderDone(const std::string& folder)
{
    // Not RemoveTree: Win32 removes what a link leads to.
    Outside("remove", UnixPathOf(folder));
}

// False also when the directory is already there.
bool EdgeMakeDirectory(const std::string& path)
{
    return CreateDirectoryA(path.c_str(), NULL) != 0;
}

bool EdgeMakeReadOnly(const std::string& path)
{
    return SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY) != 0;
}

// CreateHardLinkA takes the new name first, the reverse of the order here.
bool EdgeHardLink(const std::string& existing, const std::string& link)
{
    return CreateHardLinkA(link.c_str(), existing.c_str(), NULL) != 0;
}

bool EdgeSymlink(const std::string& target, const std::string& link)
{
    return Outside("symlink", UnixPathOf(target), UnixPathOf(link));
}

bool EdgeOutsideMove(const std::string& from, const std::string& to)
{
    return Outside("move", UnixPathOf(from), UnixPathOf(to));
}

// The text goes to the script as it is, so it must keep to Outside's rule: no quote and no
// backslash.
bool EdgeOutsideWrite(const std::string& path, const char* text)
{
    return Outside("write", UnixPathOf(path), text);
}

bool EdgeOutsideSpecial(const std::string& path, const char* kind)
{
    return Outside(kind, UnixPathOf(path));
}

// The script writes its answer to a file, which is complete once Outside returns. The text for a
// failure matches no description a case expects, so such a case fails.
std::string EdgeDescribe(const std::string& path)
{
    char out[MAX_PATH];
    snprintf(out, sizeof out, "Z:\\tmp\\tw-edge-described-%lu", GetCurrentProcessId());
    if (!Outside("describe", UnixPathOf(path), UnixPathOf(out)))
        return "<not described>";
    std::string described = FileText(out);
    DeleteFileA(out);
    return described;
}

bool EdgeChild(const std::string& path, int killed)
{
    char program[MAX_PATH];
    GetModuleFileNameA(NULL, program, sizeof program);
    std::string ready = path + ".ready";
    PROCESS_INFORMATION child;
    if (!Start(std::string("\"") + program + "\" --edge-child \"" + path + "\" " + (killed ? "wait" : "exit"), &child))
        return false;
    bool ran = true;
    if (killed) {
        // Killed once its file is written and it says so.
        int waited = 0;
        // A child that could not make its file exits with 2 and never leaves the mark, so this
        // loop then runs to its limit and the result is false.
        for (; !PathExists(ready) && waited < OUTSIDE_WAIT_MS; waited += 2)
            Sleep(2);
        ran = waited < OUTSIDE_WAIT_MS && TerminateProcess(child.hProcess, 9);
    }
    DWORD code = 1;
    // The wait comes before the exit code is asked because a running process has none yet, and
    // because a terminated one may still be closing its files. Code 9 shows that the child was
    // killed here: by itself it ends with 0 or 2.
    ran = ran && WaitForSingleObject(child.hProcess, OUTSIDE_WAIT_MS) == WAIT_OBJECT_0
          && GetExitCodeProcess(child.hProcess, &code) && code == (killed ? 9u : 0u);
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
    DeleteFileA(ready.c_str());
    return ran;
}

bool EdgeChildInSwappedFolder(EdgeCall call, const std::string& game, const std::string& moved)
{
    char program[MAX_PATH];
    GetModuleFileNameA(NULL, program, sizeof program);
    // Without the trailing backslash, which would escape the closing quote.
    std::string folder = game.substr(0, game.size() - 1);
    PROCESS_INFORMATION child;
    const char* step = call == CALL_PUT_BACK_SWAPPED     ? "put-back"
                       : call == CALL_NAME_TAKEN_SWAPPED ? "name-taken"
                                                         : "create";
    if (!Start(std::string("\"") + program + "\" --edge-swap " + step + " \"" + folder + "\" \"" + moved + "\"",
               &child))
        return false;
    // Stays 1 when the wait runs out, a number that is none of the child's steps.
    DWORD code = 1;
    bool ran = WaitForSingleObject(child.hProcess, OUTSIDE_WAIT_MS) == WAIT_OBJECT_0
               && GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
    EXPECT_EQ(0u, code) << "the child's step that failed (2 hold, 3 swap, 4 the call, 5 where things are)";
    return ran && code == 0;
}

bool EdgeOtherOpens(const std::string& path, bool forDelete)
{
    // Shares everything itself, so that a refusal comes from how the file is already held. Asking
    // for DELETE access removes nothing.
    HANDLE other = CreateFileA(path.c_str(), forDelete ? DELETE : GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL, OPEN_EXISTING, 0, NULL);
    if (other == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(other);
    return true;
}

// Share mode 0 makes other opens fail until EdgeLetGo closes the handle. Failure is turned into
// null, which EdgeLetGo accepts.
void* EdgeHoldExclusively(const std::string& path)
{
    HANDLE holder = CreateFileA(path.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    return holder != INVALID_HANDLE_VALUE ? holder : nullptr;
}

void EdgeLetGo(void* holder)
{
    if (holder != nullptr)
        CloseHandle(holder);
}

const RegistryRoot kEdgeRoot = (RegistryRoot)HKEY_CURRENT_USER;

std::string EdgeRegistryKey(const char* label, const std::string&)
{
    std::string key = std::string("Software\\TidewarEdgeContract\\") + label;
    // The registry outlives the process, so a key left by an interrupted run is removed before the
    // case lays out its own.
    RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str());
    return key;
}

// True also when the key is already there, since the call then opens it.
bool EdgeCreateKey(const std::string& subKey)
{
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, subKey.c_str(), 0, NULL, 0, KEY_WRITE, NULL, &key, NULL) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

bool EdgeSetValue(const std::string& subKey, const char* name, uint32_t type, const void* data, uint32_t size)
{
    return RegSetKeyValueA(HKEY_CURRENT_USER, subKey.c_str(), name, type, data, size) == ERROR_SUCCESS;
}

std::string EdgeValue(const std::string& subKey, const char* name)
{
    DWORD type, size;
    char data[64];
    // Goes in as the room and comes out as the bytes read. The string is built from that count, so
    // a terminator or other zero byte stays in it; a value too long for the room reads as "none".
    size = sizeof data;
    if (RegGetValueA(HKEY_CURRENT_USER, subKey.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type, data, &size)
        != ERROR_SUCCESS)
        return "none";
    return std::to_string(type) + " " + std::string(data, size);
}

void EdgeRegistryDone(const std::string& subKey)
{
    RegDeleteTreeA(HKEY_CURRENT_USER, subKey.c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\TidewarEdgeContract");   // once it holds no other case's key
}

// The program is also the child of EdgeChild: --edge-child PATH exit|wait.
int main(int argc, char** argv)
{
    if (argc == 4 && strcmp(argv[1], "--edge-child") == 0) {
        if (EdgeChildWrites(argv[2]) == nullptr)
            return 2;
        if (strcmp(argv[3], "wait") == 0) {
            // Written only after the file is made and filled, since the parent kills this process
            // as soon as it sees the mark.
            WriteText(std::string(argv[2]) + ".ready", "");
            Sleep(INFINITE);
        }
        return 0;   // the file still open: the process's end takes it
    }
    if (argc == 5 && strcmp(argv[1], "--edge-swap") == 0) {
        if (strcmp(argv[2], "put-back") == 0)
            return EdgePutBackInSwappedFolder(argv[3], argv[4]);
        if (strcmp(argv[2], "name-taken") == 0)
            return EdgeNameTakenInSwappedFolder(argv[3], argv[4]);
        return EdgeCreateInSwappedFolder(argv[3], argv[4]);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
