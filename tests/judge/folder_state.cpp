// The judge's view of a folder: each entry's kind and digests, the snapshot text, and the verdicts.
#include "archive_check.h"
#include "game_state.h"
#include "process_action.h"
#include "test_files.h"

#include <algorithm>
#include <dirent.h>
#include <openssl/evp.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

// Leaves entries out: equal digests mean equal bytes, and so equal entries for files of one name.
// Directories and links carry size 0 and digest "-", so two of the same kind are equal whatever
// they hold or point to.
bool operator==(const FileState& a, const FileState& b)
{
    return a.kind == b.kind && a.size == b.size && a.digest == b.digest;
}

bool operator!=(const FileState& a, const FileState& b)
{
    return !(a == b);
}

// Two digits a byte, with the leading zero kept (10 gives "0a"), so a SHA-256 is 64 characters
// long. Without the zeros, different digests could give the same text.
static std::string Sha256Hex(const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < length; i++) {
        snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

// Case does not matter, so "MAPS.ZGF" counts; a bare ".zgf" does not, as a name has to stand
// before it.
static bool EndsWithZgf(const std::string& name)
{
    return name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".zgf") == 0;
}

// The digest of an archive's entries, names and data, whatever their times and layout; "-" when the bytes
// are not a whole, valid archive.
static std::string EntriesDigest(const std::string& bytes)
{
    std::vector<uint8_t> archive(bytes.begin(), bytes.end());
    if (!ArchiveProblem(archive).empty())
        return "-";
    std::string all;
    // The map hands out the entries sorted by name, so their order in the file has no effect. The
    // NULs and the size mark where each part ends: without them, "a" holding "bc" and "ab" holding
    // "c" would both add "abc".
    for (const auto& entry : ArchiveContentOf(archive))
        all += entry.first + '\0' + std::to_string(entry.second.size()) + '\0' + entry.second;
    return Sha256Hex(all);
}

// Works on bytes alone, so files in memory and files on disk get the same digests. The kind is
// "file" until StateOf, which sees the disk, says otherwise.
static FileState StateOfBytes(const std::string& name, const std::string& bytes)
{
    FileState state = {"file", bytes.size(), Sha256Hex(bytes), "-"};
    if (EndsWithZgf(name))
        state.entries = EntriesDigest(bytes);
    return state;
}

static FileState StateOf(const std::string& path, const std::string& name)
{
    FileState state = {"other", 0, "-", "-"};
    struct stat info;
    // lstat looks at a link itself, where stat would show the file behind it. When there is no
    // entry, state goes back as "other".
    if (lstat(path.c_str(), &info) != 0)
        return state;
    if (S_ISLNK(info.st_mode)) {
        state.kind = "link";
    } else if (S_ISDIR(info.st_mode)) {
        state.kind = "directory";
    } else if (S_ISREG(info.st_mode)) {
        state = StateOfBytes(name, FileText(path));
        // StateOfBytes has just set the kind to "file", so the link count is looked at after it. A
        // file with a second name keeps its digest but no longer equals a plain file with the same
        // bytes.
        state.kind = info.st_nlink == 1 ? "file" : "hard-linked";
    }
    return state;
}

FileState ReadFileState(const std::string& path)
{
    // Only the last part decides whether the entry is an archive: "game/Maps.zgf" is judged as
    // "Maps.zgf".
    size_t slash = path.rfind('/');
    return StateOf(path, slash == std::string::npos ? path : path.substr(slash + 1));
}

FolderState ReadFolderState(const std::string& folder)
{
    FolderState state;
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr)
        return state;
    for (struct dirent* entry = readdir(directory); entry != nullptr; entry = readdir(directory)) {
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
            state[entry->d_name] = StateOf(folder + entry->d_name, entry->d_name);
    }
    closedir(directory);
    return state;
}

std::string SnapshotText(const FolderState& state)
{
    std::string text;
    for (const auto& entry : state) {
        const FileState& file = entry.second;
        text += file.kind + " " + std::to_string(file.size) + " " + file.digest + " " + file.entries + " " + entry.first
                + "\n";
    }
    return text;
}

bool ParseSnapshot(const std::string& text, FolderState* state)
{
    state->clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // Each line needs its newline, the last one too, so a snapshot cut short is refused. The
        // state then holds the lines read up to there, so callers must not use it after false.
        if (end == std::string::npos)
            return false;
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // The name comes last, so that it may hold blanks.
        size_t cut[4];
        size_t at = 0;
        // Finds the first four blanks; the rest is the name. "file 12 ab - My map.zgm" is cut at
        // 4, 7, 10 and 12, and the name starts at 13 with its own blank kept.
        for (size_t& c : cut) {
            c = line.find(' ', at);
            if (c == std::string::npos)
                return false;
            at = c + 1;
        }
        FileState file;
        file.kind = line.substr(0, cut[0]);
        file.size = strtoull(line.c_str() + cut[0] + 1, nullptr, 10);
        file.digest = line.substr(cut[1] + 1, cut[2] - cut[1] - 1);
        file.entries = line.substr(cut[2] + 1, cut[3] - cut[2] - 1);
        (*state)[line.substr(cut[3] + 1)] = file;
    }
    return true;
}

// Payload files are named by number and target, the state by target alone. When both tables queue
// the same target, the International one is read last and stays. A payload that cannot be found
// enters as "other".
FolderState LoosePayloads(const std::string& payloadDir)
{
    FolderState loose;
    for (ProcessActionTable table : {kUsActionTable, kInternationalActionTable}) {
        for (const ProcessAction* row = table; row->flags != PA_END; row++) {
            std::string name = std::to_string(row->resourceOrRoot) + "-" + row->target;
            if (row->flags & PA_QUEUE)
                loose[row->target] = StateOf(payloadDir + "/" + name, row->target);
        }
    }
    return loose;
}

// The archives the rebuild rows write anew: their entries carry the time of the run.
static bool IsRebuiltArchive(const std::string& name)
{
    return name == "Maps.zgf" || name == "Pics.zgf";
}

bool SameContent(const std::string& name, const FileState& a, const FileState& b)
{
    if (a == b)
        return true;
    // The test against "-" matters: two broken archives both have "-" there and would otherwise
    // count as the same.
    return IsRebuiltArchive(name) && a.kind == b.kind && a.entries != "-" && a.entries == b.entries;
}

// The order of the tests decides when several fit: a file the update leaves alone equals both
// before and after and is marked 'o'. The old state has to match in its bytes, while the new one
// may be a rebuilt archive with the same entries.
std::map<std::string, char> Standing(const FolderState& now, const FolderState& before, const FolderState& after,
                                     const FolderState& loose)
{
    std::map<std::string, char> standing;
    for (const auto& file : now) {
        const std::string& name = file.first;
        char mark = '?';
        if (before.count(name) && file.second == before.at(name))
            mark = 'o';
        else if (after.count(name) && SameContent(name, file.second, after.at(name)))
            mark = 'n';
        else if (loose.count(name) && file.second == loose.at(name))
            mark = 'l';
        standing[name] = mark;
    }
    // The loop above only sees what is there now, so this one adds the names that before or after
    // has and now lacks.
    for (const FolderState* reference : {&before, &after}) {
        for (const auto& file : *reference) {
            if (!now.count(file.first))
                standing[file.first] = '-';
        }
    }
    return standing;
}

std::vector<std::string> OldOrNewProblems(const std::map<std::string, char>& standing, const FolderState& before,
                                          const FolderState& after)
{
    std::vector<std::string> problems;
    for (const auto& file : standing) {
        // 'o', 'n' and 'l' pass. A missing file counts only when before and after both have it: if
        // one of them lacks it, its absence is itself the old or the new state.
        if (file.second == '?')
            problems.push_back(file.first + " is neither old nor new");
        else if (file.second == '-' && before.count(file.first) && after.count(file.first))
            problems.push_back(file.first + " is gone");
    }
    return problems;
}

static bool Skipped(const std::vector<std::string>& skip, const std::string& name)
{
    for (const std::string& skipped : skip) {
        if (skipped == name)
            return true;
    }
    return false;
}

// Goes through now for leftovers and changed files, then through after for what is missing; one
// pass alone would overlook the other kind.
std::vector<std::string> DifferencesFrom(const FolderState& now, const FolderState& after,
                                         const std::vector<std::string>& skip)
{
    std::vector<std::string> differences;
    for (const auto& file : now) {
        if (Skipped(skip, file.first))
            continue;
        if (!after.count(file.first))
            differences.push_back(file.first + " is left over (" + file.second.kind + ")");
        else if (!SameContent(file.first, file.second, after.at(file.first)))
            differences.push_back(file.first + " differs from the clean update's (" + file.second.kind + ", "
                                  + std::to_string(file.second.size) + " bytes)");
    }
    for (const auto& file : after) {
        if (!now.count(file.first) && !Skipped(skip, file.first))
            differences.push_back(file.first + " is missing");
    }
    return differences;
}

FolderState StateOfFiles(const FolderFiles& files)
{
    FolderState state;
    for (const auto& file : files)
        state[file.first] = StateOfBytes(file.first, file.second);
    return state;
}

std::vector<std::string> DifferencesFrom(const FolderFiles& now, const FolderFiles& after)
{
    return DifferencesFrom(StateOfFiles(now), StateOfFiles(after));
}

// Gives each name once, in table order with the US rows first, though both editions may queue the
// same file.
std::vector<std::string> QueuedNames(void)
{
    std::vector<std::string> names;
    for (ProcessActionTable table : {kUsActionTable, kInternationalActionTable}) {
        for (const ProcessAction* row = table; row->flags != PA_END; row++) {
            if ((row->flags & PA_QUEUE) && std::find(names.begin(), names.end(), row->target) == names.end())
                names.push_back(row->target);
        }
    }
    return names;
}
