/*
 * Sets up a scratch installation, runs an action table in it and turns what the twin wrote to the
 * record file back into structures. MakeHostInstall has to come first, because it points the twin
 * and the global gUpdate at the new folders. LayOutInstallation then fills them, WalkRelease does
 * the walk, and ReadRecords and PublisherValues read back its outcome. As the twin's settings and
 * gUpdate are shared, one installation is in use at a time.
 */
#include "host_walk.h"
#include "archive.h"
#include "executor.h"
#include "kept_files.h"
#include "release_walks.h"
#include "test_files.h"
#include "version_values.h"
#include "twin.h"
#include "update.h"
#include "zgf_fixture.h"

#include <fcntl.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

const char kPublisherKey[] = "SOFTWARE\\Fernhill Vivozivevuv\\Tidewar";
static const RegistryRoot kMachineRoot = (RegistryRoot)(uintptr_t)0x80000002u;   // HKEY_LOCAL_MACHINE
static char sWindow;   // stands for the window and its list box, which the host does not have

// A nonzero return ends the nftw walk, so the first entry that cannot be removed stops the removal
// there.
static int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}

static void RemoveTree(const std::string& path)
{
    // FTW_DEPTH visits a folder after its contents, which remove() needs as it deletes only empty
    // folders; FTW_PHYS keeps links from being followed out of the tree.
    nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

HostInstall MakeHostInstall(const char* name)
{
    // Memory is quickest for the sweep's thousands of runs, where there is room for its workers' folders.
    struct statvfs room;
    // The threshold is 256 MiB, or 65536 free blocks of 4096 bytes. When statvfs fails, room is
    // not read.
    bool roomy = statvfs("/dev/shm", &room) == 0 && (uint64_t)room.f_bavail * room.f_frsize >= (256u << 20);
    const char* base = roomy ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/tw-walk-" + name + "-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable, terminated copy.
    std::vector<char> root(pattern.begin(), pattern.end());
    root.push_back('\0');
    if (mkdtemp(root.data()) == nullptr)
        abort();
    HostInstall install;
    install.root = std::string(root.data()) + "/";
    install.game = install.root + "Game/";
    install.registry = install.root + "registry";
    mkdir(install.game.c_str(), 0755);
    mkdir(install.registry.c_str(), 0755);
    install.records = open((install.root + "records").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (install.records < 0)
        abort();
    TwinRecordTo(install.records);
    TwinUseRegistryFolder(install.registry.c_str());
    TwinUseResourceFolder(TIDEWAR_HOST_RESOURCES_DIR);
    snprintf(gUpdate.destinationDir, sizeof gUpdate.destinationDir, "%s", install.game.c_str());
    snprintf(gUpdate.gameFileName, sizeof gUpdate.gameFileName, "Tidewar.exe");
    gUpdate.mainWindow = &sWindow;
    gUpdate.logList = &sWindow;
    return install;
}

void RemoveHostInstall(HostInstall* install)
{
    // The twin lets go of the descriptor before it is closed; otherwise later records could land
    // in another file that was given the same number.
    TwinRecordTo(-1);
    close(install->records);
    RemoveTree(install->root);
}

void LayOutInstallation(const HostInstall& install, const FolderFiles& files)
{
    LayOutFolder(install.game, files);
    // The twin keeps the registry in this folder, so deleting it drops the values of an earlier
    // walk.
    RemoveTree(install.registry);
    mkdir(install.registry.c_str(), 0755);
    TwinCreateRegistryKey(kMachineRoot, kPublisherKey);
}

std::map<std::string, std::string> PublisherValues(const HostInstall&)
{
    std::map<std::string, std::string> values;
    for (const char* name : {"ZoneVersion", "Version", "UpdateLevel"}) {
        uint32_t type, size;
        char data[64];
        // A value that is absent gets no entry. The text keeps the stored terminator: "1.3.3" as
        // REG_SZ becomes "1:1.3.3" and a null byte, 8 characters.
        if (TwinGetRegistryValue(kMachineRoot, kPublisherKey, name, &type, data, sizeof data, &size))
            values[name] = std::to_string(type) + ":" + std::string(data, size);
    }
    return values;
}

int WalkRelease(const HostInstall& install, const char* version)
{
    // Truncating does not move the file position; without the seek the next record would follow a
    // gap of null bytes.
    if (ftruncate(install.records, 0) != 0 || lseek(install.records, 0, SEEK_SET) != 0)
        abort();
    FileProcessListFree();
    gCleanupList.count = 0;
    snprintf(gUpdate.currentVersion, sizeof gUpdate.currentVersion, "%s", version);
    // As the run does before it looks at the release.
    FinishKeptFiles(kUsActionTable);
    FinishKeptFiles(kInternationalActionTable);
    // "2.1.0" takes the international table; "1.3.1", or an empty version, takes the US one.
    ProcessActionTable table = version[0] == '2' ? kInternationalActionTable : kUsActionTable;
    int applies = ActionsApply(table);
    int walked = RunProcessActions(table);
    // As the run does on the release this update makes: values a crash lost are written again.
    if (walked && !applies)
        RestoreVersionValues(table);
    return walked;
}

WalkRecords ReadRecords(const HostInstall& install)
{
    std::string all;
    char buffer[65536];
    ssize_t got;
    // pread leaves the descriptor's own position alone, so reading does not disturb where the next
    // record is written.
    for (off_t at = 0; (got = pread(install.records, buffer, sizeof buffer, at)) > 0; at += got)
        all.append(buffer, (size_t)got);
    WalkRecords records;
    // Stays 0 when there is no walk line, as when the process died before RecordWalkEnd.
    records.completed = 0;
    size_t start = 0;
    // A last line without its newline is ignored, so a record cut off in mid-write is not taken
    // for a whole one.
    for (size_t end = all.find('\n'); end != std::string::npos; start = end + 1, end = all.find('\n', start)) {
        std::string line = all.substr(start, end - start);
        size_t space = line.find(' ');
        std::string kind = line.substr(0, space), text;
        for (size_t i = space + 1; space != std::string::npos && i < line.size(); i++) {
            // Undoes the escapes: a backslash and n become a newline, two backslashes become one.
            // A single backslash at the end of the line is kept.
            if (line[i] == '\\' && i + 1 < line.size()) {
                text += line[i + 1] == 'n' ? '\n' : line[i + 1];
                i++;
            } else {
                text += line[i];
            }
        }
        if (kind == "box")
            records.boxes.push_back(text);
        else if (kind == "log")
            records.log.push_back(text);
        else if (kind == "notepad")
            records.notepad.push_back(text);
        else if (kind == "fatal")
            records.fatal.push_back(text);
        else if (kind == "walk")
            records.completed = text == "1";
    }
    return records;
}

void RecordWalkEnd(int walked)
{
    TwinRecord("walk", walked ? "1" : "0");
}

std::string PayloadFile(const std::string& name)
{
    return FileText(std::string(TIDEWAR_PAYLOAD_DIR) + "/" + name);
}
