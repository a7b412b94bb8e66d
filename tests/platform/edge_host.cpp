// The edge contract's chores on the host, where the edge is the twin: folders under /tmp, the outside
// program run to its end, and a child made by fork.
#include "edge_contract.h"
#include "test_files.h"
#include "twin.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

const EdgeSide kThisSide = SIDE_HOST;
const char kSeparator = '/';

namespace {

// Runs outside.sh with its arguments, each single-quoted (none holds a quote); true when it succeeded.
bool Outside(const char* verb, const std::string& a, const std::string& b = std::string())
{
    std::string done = "/tmp/tw-edge-outside-" + std::to_string(getpid());
    std::string command = "/bin/sh '" EDGE_OUTSIDE_SCRIPT "' '" + done + "' " + verb + " '" + a + "'";
    if (!b.empty())
        command += " '" + b + "'";
    int status = system(command.c_str());
    unlink(done.c_str());
    return status == 0;
}

}   // namespace

std::string EdgeFolder(const char* label)
{
    std::string pattern = std::string("/tmp/tw-edge-") + label + "-XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr)
        abort();
    return pattern + "/";
}

void EdgeFolderDone(const std::string& folder)
{
    Outside("remove", folder);
}

bool EdgeMakeDirectory(const std::string& path)
{
    return mkdir(path.c_str(), 0755) == 0;
}

bool EdgeMakeReadOnly(const std::string& path)
{
    return chmod(path.c_str(), 0444) == 0;
}

bool EdgeHardLink(const std::string& existing, const std::string& link)
{
    return ::link(existing.c_str(), link.c_str()) == 0;
}

bool EdgeSymlink(const std::string& target, const std::string& link)
{
    return Outside("symlink", target, link);
}

bool EdgeOutsideMove(const std::string& from, const std::string& to)
{
    return Outside("move", from, to);
}

bool EdgeOutsideWrite(const std::string& path, const char* text)
{
    return Outside("write", path, text);
}

bool EdgeOutsideSpecial(const std::string& path, const char* kind)
{
    return Outside(kind, path);
}

std::string EdgeDescribe(const std::string& path)
{
    std::string out = "/tmp/tw-edge-described-" + std::to_string(getpid());
    if (!Outside("describe", path, out))
        return "<not described>";
    std::string described = FileText(out);
    unlink(out.c_str());
    return described;
}

bool EdgeChild(const std::string& path, int killed)
{
    pid_t child = fork();
    if (child == 0) {
        TransientFile* file = EdgeChildWrites(path);
        if (file == nullptr)
            _exit(2);
        if (killed) {
            TwinPlanFault(TWIN_FAULT_END_PROCESS, 1);
            TransientFileWrite(file, "x", 1);
            _exit(3);   // not reached: the planned end kills the process at that call
        }
        exit(0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return false;
    return killed ? WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL : WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The twin creates its files by path: the case is the Wine side's alone.
bool EdgeChildInSwappedFolder(EdgeCall, const std::string&, const std::string&)
{
    ADD_FAILURE() << "a chore of the Wine side";
    return false;
}

// Windows' sharing rules have no twin: the cases that need them are the Wine side's alone.
bool EdgeOtherOpens(const std::string&, bool)
{
    ADD_FAILURE() << "a chore of the Wine side";
    return true;
}

void* EdgeHoldExclusively(const std::string&)
{
    ADD_FAILURE() << "a chore of the Wine side";
    return nullptr;
}

void EdgeLetGo(void*) {}

// HKEY_CURRENT_USER's value; the twin's registry is a folder of the case's own.
const RegistryRoot kEdgeRoot = (RegistryRoot)(uintptr_t)0x80000001u;

std::string EdgeRegistryKey(const char* label, const std::string& folder)
{
    std::string registry = folder + "registry";
    EdgeMakeDirectory(registry);
    TwinUseRegistryFolder(registry.c_str());
    return std::string("Software\\TidewarEdgeContract\\") + label;
}

bool EdgeCreateKey(const std::string& subKey)
{
    return TwinCreateRegistryKey(kEdgeRoot, subKey.c_str()) != 0;
}

bool EdgeSetValue(const std::string& subKey, const char* name, uint32_t type, const void* data, uint32_t size)
{
    return TwinSetRegistryValue(kEdgeRoot, subKey.c_str(), name, type, data, size) != 0;
}

std::string EdgeValue(const std::string& subKey, const char* name)
{
    uint32_t type, size;
    char data[64];
    if (!TwinGetRegistryValue(kEdgeRoot, subKey.c_str(), name, &type, data, sizeof data, &size))
        return "none";
    return std::to_string(type) + " " + std::string(data, size);
}

void EdgeRegistryDone(const std::string&) {}   // the case's folder goes with it
