/*
 * Gives a host test an empty folder as its game directory and later deletes it; the directory
 * setting and both lists are global, so one scratch game is current at a time.
 */
#include "host_game.h"
#include "archive.h"
#include "context.h"

#include <algorithm>
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

std::string UseScratchGame(const char* name)
{
    char pattern[PATH_SIZE];
    snprintf(pattern, sizeof pattern, "/tmp/tw-host-%s-XXXXXX", name);
    if (mkdtemp(pattern) == nullptr)
        abort();
    // mkdtemp has written the real name over the X's in pattern.
    snprintf(gUpdate.destinationDir, sizeof gUpdate.destinationDir, "%s/", pattern);
    FileProcessListFree();
    gCleanupList.count = 0;
    return gUpdate.destinationDir;
}

void RemoveScratchGame(const std::string& folder)
{
    for (const std::string& name : FolderNames(folder)) {
        // unlink removes a link, not its target; a subfolder goes only if empty.
        if (unlink((folder + name).c_str()) != 0)
            rmdir((folder + name).c_str());
    }
    rmdir(folder.c_str());
}

std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* directory = opendir(folder.c_str());
    // A missing folder counts as empty, so removing one does nothing.
    if (directory == nullptr)
        return names;
    for (struct dirent* entry = readdir(directory); entry != nullptr; entry = readdir(directory)) {
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
            names.push_back(entry->d_name);
    }
    closedir(directory);
    std::sort(names.begin(), names.end());
    return names;
}
