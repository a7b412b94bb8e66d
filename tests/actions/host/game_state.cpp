/*
 * Reads folders into maps of name to bytes and judges those maps against each other. Standing
 * marks the files of one folder by comparing it with the old, new and loose sets, and
 * OldOrNewProblems turns the marks into messages; DifferencesFrom compares with a single finished
 * state instead. Both comparisons with the new state go through SameContent. No state is kept
 * between calls.
 */
#include "game_state.h"
#include "archive_check.h"
#include "test_files.h"

#include <dirent.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

FolderFiles ReadFolder(const std::string& folder)
{
    FolderFiles files;
    DIR* directory = opendir(folder.c_str());
    // A folder that cannot be opened reads as empty, which lets LayOutFolder run before its folder
    // exists.
    if (directory == nullptr)
        return files;
    for (struct dirent* entry = readdir(directory); entry != nullptr; entry = readdir(directory)) {
        struct stat info;
        std::string path = folder + entry->d_name;
        if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            files[entry->d_name] = FileText(path);
    }
    closedir(directory);
    return files;
}

void LayOutFolder(const std::string& folder, const FolderFiles& files)
{
    for (const auto& file : ReadFolder(folder))
        unlink((folder + file.first).c_str());
    mkdir(folder.c_str(), 0755);
    for (const auto& file : files)
        WriteText(folder + file.first, file.second);
}

bool SameContent(const std::string& name, const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    if (name != "Maps.zgf" && name != "Pics.zgf")
        return false;
    // Differing bytes count as the same only when both archives pass the check, so a damaged
    // archive never matches through its entries.
    std::vector<uint8_t> x(a.begin(), a.end()), y(b.begin(), b.end());
    return ArchiveProblem(x).empty() && ArchiveProblem(y).empty() && ArchiveContentOf(x) == ArchiveContentOf(y);
}

std::map<std::string, char> Standing(const FolderFiles& now, const FolderFiles& before, const FolderFiles& after,
                                     const FolderFiles& loose)
{
    std::map<std::string, char> standing;
    for (const auto& file : now) {
        const std::string& name = file.first;
        char mark = '?';
        // The order decides ties: a file with the same bytes in before and after is marked 'o'.
        // The old one must match byte for byte.
        if (before.count(name) && file.second == before.at(name))
            mark = 'o';
        else if (after.count(name) && SameContent(name, file.second, after.at(name)))
            mark = 'n';
        else if (loose.count(name) && file.second == loose.at(name))
            mark = 'l';
        standing[name] = mark;
    }
    // A missing loose file gets no mark, since those need not exist.
    for (const FolderFiles* reference : {&before, &after}) {
        for (const auto& file : *reference) {
            if (!now.count(file.first))
                standing[file.first] = '-';
        }
    }
    return standing;
}

std::vector<std::string> OldOrNewProblems(const std::map<std::string, char>& standing, const FolderFiles& before,
                                          const FolderFiles& after)
{
    std::vector<std::string> problems;
    for (const auto& file : standing) {
        // A missing file is a problem only if both states have it. One that the update adds may be
        // absent after an early fault: it is marked '-' but not reported.
        if (file.second == '?')
            problems.push_back(file.first + " is neither old nor new");
        else if (file.second == '-' && before.count(file.first) && after.count(file.first))
            problems.push_back(file.first + " is gone");
    }
    return problems;
}

std::vector<std::string> DifferencesFrom(const FolderFiles& now, const FolderFiles& after)
{
    std::vector<std::string> differences;
    for (const auto& file : now) {
        if (!after.count(file.first))
            differences.push_back(file.first + " is left over");
        else if (!SameContent(file.first, file.second, after.at(file.first)))
            differences.push_back(file.first + " differs from the clean update's");
    }
    for (const auto& file : after) {
        if (!now.count(file.first))
            differences.push_back(file.first + " is missing");
    }
    return differences;
}
