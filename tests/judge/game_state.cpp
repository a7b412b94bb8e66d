/*
 * Reads and writes whole game folders as maps of name to bytes, and makes up the old installation
 * an update starts from. OldInstallation builds its map in memory: the executable, the read-me and
 * the two archives, then an old file for each further name the edition's table extracts.
 * LayOutFolder puts such a map on disk, with ReadFolder telling it which files to clear first.
 * Folder paths must end in '/', since names are simply appended.
 */
#include "game_state.h"
#include "process_action.h"
#include "release_table.h"
#include "release_walks.h"
#include "test_files.h"
#include "zgf_fixture.h"

#include <dirent.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

FolderFiles ReadFolder(const std::string& folder)
{
    FolderFiles files;
    DIR* directory = opendir(folder.c_str());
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

bool LayOutFolder(const std::string& folder, const FolderFiles& files)
{
    for (const auto& file : ReadFolder(folder))
        unlink((folder + file.first).c_str());
    mkdir(folder.c_str(), 0755);
    // One failed write does not stop the rest, but the answer stays false.
    bool written = true;
    for (const auto& file : files)
        written &= WriteText(folder + file.first, file.second);
    return written;
}

// Maps of 10,000 bytes that only fill the archive; the same bytes on every run.
static void AddFillerMaps(ArchiveContent* maps, uint32_t fillerBytes)
{
    uint32_t state = 1;
    // Rounds down: 25,000 filler bytes give two maps.
    for (uint32_t i = 0; i < fillerBytes / 10000; i++) {
        std::string data(10000, '\0');
        for (char& c : data) {
            state = state * 1103515245u + 12345u;
            c = (char)(state >> 24);
        }
        char name[32];
        snprintf(name, sizeof name, "Map%04u.zgm", (unsigned)i);
        (*maps)[name] = data;
    }
}

FolderFiles OldInstallation(const std::string& release, uint32_t fillerBytes)
{
    FolderFiles files;
    const KnownReleaseRow* row = FindKnownRelease(release);
    if (row == nullptr)
        return files;
    // The text is repeated past the release's size and then cut to it, since the size is what
    // identifies the release.
    std::string exe = "MZ";
    while (exe.size() < row->size)
        exe += " an old release";
    files["Tidewar.exe"] = exe.substr(0, row->size);
    files["ReadMePatch.txt"] = "old read-me\r\n";
    ArchiveContent oldMaps = kOldMaps;
    AddFillerMaps(&oldMaps, fillerBytes);
    std::vector<uint8_t> maps = DeliveredArchive(oldMaps, kOldEntryTime);
    std::vector<uint8_t> pics = DeliveredArchive(kOldPics, kOldEntryTime);
    files["Maps.zgf"] = std::string(maps.begin(), maps.end());
    files["Pics.zgf"] = std::string(pics.begin(), pics.end());
    for (const ProcessAction* each = row->edition == "International" ? kInternationalActionTable : kUsActionTable;
         each->flags != PA_END; each++) {
        // Files made above keep their contents; only names still absent get the short text.
        if ((each->flags & PA_EXTRACT) && !files.count(each->target))
            files[each->target] = std::string("old ") + each->target;
    }
    return files;
}
