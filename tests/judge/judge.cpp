// judge: the benches' one judge of what a player finds in the game folder, for the Python and bash benches
// (the C++ benches link game_state.h). Problems go to stdout, one a line; the exit code is 0 when there are
// none, 1 when there are, 2 when the command cannot be carried out.
#include "game_state.h"
#include "test_files.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <string>
#include <vector>

// main picks a handler by argv[1] and passes the whole argument vector on, so a command's own
// operands start at argv[2] and the argc checks count the program and command names too. The
// commands that look at a folder read it into a FolderState, which is either printed as snapshot
// text or compared with snapshots read back from files. The comparing commands gather their
// problems as strings and leave the printing and the exit code to Report. Usage and failure
// messages go to stderr, which keeps them out of the answer on stdout.
static const char kUsage[] =
    "usage: judge install RELEASE DIR [FILLER_BYTES]   lays out the old installation of RELEASE in DIR\n"
    "       judge snapshot DIR                         prints the snapshot of the folder DIR\n"
    "       judge old-or-new BEFORE AFTER DIR PAYLOADS every file of DIR entirely old (snapshot BEFORE) or\n"
    "                                                  new (snapshot AFTER, or a loose file of PAYLOADS)\n"
    "       judge same AFTER DIR [NAME...]             DIR as the snapshot AFTER, NAMEs left out\n"
    "       judge entries FILE                         the digest of an archive's entries (\"-\": not one)\n"
    "       judge queued                               the names of the files the queue rows write\n";

static int Usage(void)
{
    fputs(kUsage, stderr);
    return 2;
}

static std::string Folder(const char* path)
{
    std::string folder = path;
    // The empty test also guards back(), which is undefined on an empty string; an empty path
    // becomes "/".
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// The folder and every folder above it that is missing.
static void MakeFolders(const std::string& folder)
{
    // The search starts at 1 to pass over the leading slash of an absolute path. For "/a/b/" this
    // makes "/a" and then "/a/b", the last only because Folder has put a slash after it. The
    // results are ignored, as mkdir also fails for a folder that is already there; Install goes by
    // what LayOutFolder returns.
    for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
        mkdir(folder.substr(0, slash).c_str(), 0755);
}

static bool ReadSnapshot(const char* path, FolderState* state)
{
    std::string text = FileText(path);
    // Callers turn false into exit code 2, since 1 would say that the folder was judged and
    // problems were found.
    if (text == "<missing>" || !ParseSnapshot(text, state)) {
        fprintf(stderr, "judge: %s is not a snapshot\n", path);
        return false;
    }
    return true;
}

static int Report(const std::vector<std::string>& problems)
{
    for (const std::string& problem : problems)
        printf("%s\n", problem.c_str());
    return problems.empty() ? 0 : 1;
}

static int Install(int argc, char** argv)
{
    if (argc != 4 && argc != 5)
        return Usage();
    FolderFiles files = OldInstallation(argv[2], argc == 5 ? (uint32_t)strtoul(argv[4], nullptr, 10) : 0);
    if (files.empty()) {
        fprintf(stderr, "judge: no release %s in the release table\n", argv[2]);
        return 2;
    }
    MakeFolders(Folder(argv[3]));
    if (!LayOutFolder(Folder(argv[3]), files)) {
        fprintf(stderr, "judge: cannot write the installation into %s\n", argv[3]);
        return 2;
    }
    return 0;
}

static int OldOrNew(int argc, char** argv)
{
    FolderState before, after;
    if (argc != 6)
        return Usage();
    if (!ReadSnapshot(argv[2], &before) || !ReadSnapshot(argv[3], &after))
        return 2;
    FolderState now = ReadFolderState(Folder(argv[4]));
    return Report(OldOrNewProblems(Standing(now, before, after, LoosePayloads(argv[5])), before, after));
}

static int Same(int argc, char** argv)
{
    FolderState after;
    if (argc < 4)
        return Usage();
    if (!ReadSnapshot(argv[2], &after))
        return 2;
    // The names start at argv[4]; with argc 4 the range is empty and nothing is left out.
    std::vector<std::string> skip(argv + 4, argv + argc);
    return Report(DifferencesFrom(ReadFolderState(Folder(argv[3])), after, skip));
}

static int Entries(int argc, char** argv)
{
    if (argc != 3)
        return Usage();
    printf("%s\n", ReadFileState(argv[2]).entries.c_str());
    return 0;
}

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    if (strcmp(argv[1], "install") == 0)
        return Install(argc, argv);
    // With a wrong argument count the test fails as a whole, no later name matches, and the Usage
    // at the end answers.
    if (strcmp(argv[1], "snapshot") == 0 && argc == 3) {
        fputs(SnapshotText(ReadFolderState(Folder(argv[2]))).c_str(), stdout);
        return 0;
    }
    if (strcmp(argv[1], "old-or-new") == 0)
        return OldOrNew(argc, argv);
    if (strcmp(argv[1], "same") == 0)
        return Same(argc, argv);
    if (strcmp(argv[1], "entries") == 0)
        return Entries(argc, argv);
    if (strcmp(argv[1], "queued") == 0 && argc == 2) {
        for (const std::string& name : QueuedNames())
            printf("%s\n", name.c_str());
        return 0;
    }
    return Usage();
}
