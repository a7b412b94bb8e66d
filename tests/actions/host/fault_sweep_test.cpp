// A fault at every call of a whole walk, on the host: the POSIX twin ends the process at call N (a forked
// child killed there, with the files it left), or fails call N once, or fails it and every failable call
// after it, for every N of a 1.0.0 walk and of an International walk. After each: every file entirely old
// or entirely new and nothing left beside them; a walk that failed left the old release byte for byte
// (files and registry values); a kill left it whole (the old release or the clean update) unless it landed
// inside the commit; a walk that says it completed stands on the clean update's state; and a plain rerun
// reaches that state. Prints the calls covered, how many faults left a whole installation, and the time.
#include "host_walk.h"
#include "process_action.h"
#include "twin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The children end through exit() in the middle of a walk, holding what it had allocated; and they are
// forked by the thousand, which a small quarantine of freed memory keeps quick.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0:quarantine_size_mb=16";
}

namespace {

struct Sweep {
    const char* label;
    const char* oldVersion;
    const char* newVersion;   // the release the new executable names
    bool international;
};

const char* const kModeNames[] = {"", "fail once", "fail from then on", "kill"};
const char* const kKindNames[] = {"call", "write", "flush", "size", "rename", "delete", "registry write"};

// What the sweep compares each fault's outcome with.
struct Reference {
    FolderFiles installed;   // the old installation, laid out before each trial
    FolderState before, after, loose;
    std::map<std::string, std::string> values;
    std::vector<unsigned char> kinds;   // kinds[n - 1]: the kind of call n of the clean walk
    uint64_t commitFirst, commitLast;   // the calls of the commit: its first rename to its last rename or delete
};

struct Trial {
    TwinFaultMode mode;
    uint64_t call;
};

// Runs the walk in a child with the fault planned; returns how the child's records say it ended.
WalkRecords WalkInChild(const HostInstall& install, const char* version, Trial trial)
{
    pid_t child = fork();
    if (child == 0) {
        TwinPlanFault(trial.mode, trial.call);
        int walked = WalkRelease(install, version);
        TwinPlanFault(TWIN_FAULT_NONE, 0);
        RecordWalkEnd(walked);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return ReadRecords(install);
}

// Whether the trial's fault could have hit a call of this kind in the clean walk's order.
bool FaultReaches(const Reference& reference, Trial trial, TwinCallKind kind)
{
    if (trial.mode == TWIN_FAULT_ONCE)
        return reference.kinds[trial.call - 1] == kind;
    if (trial.mode == TWIN_FAULT_FROM_THEN_ON)
        return std::find(reference.kinds.begin() + (trial.call - 1), reference.kinds.end(), kind)
               != reference.kinds.end();
    return false;
}

// Differences from the clean update that the product leaves by its rules: the outcomes of deletes and of
// registry writes are not examined, so a failed one leaves a loose file (with its payload's bytes) or a
// value unwritten. Anything else is a problem.
std::vector<std::string> FinalProblems(const Reference& reference, Trial trial, const FolderState& now,
                                       const std::map<std::string, std::string>& values)
{
    std::vector<std::string> problems;
    bool deleteFailed = FaultReaches(reference, trial, TWIN_CALL_DELETE);
    for (const std::string& difference : DifferencesFrom(now, reference.after)) {
        std::string name = difference.substr(0, difference.find(' '));
        if (!(deleteFailed && reference.loose.count(name) && now.at(name) == reference.loose.at(name)))
            problems.push_back(difference);
    }
    bool registryFailed = FaultReaches(reference, trial, TWIN_CALL_REGISTRY_WRITE);
    for (const auto& value : reference.values) {
        if (values.count(value.first) ? values.at(value.first) != value.second : !registryFailed)
            problems.push_back("registry value " + value.first + " is not the clean update's");
    }
    return problems;
}

// A kill inside the commit may leave old files kept aside under "<name>~old" (with their name free, when it
// landed between the two renames of a file): the folder as the rerun makes it of them before it looks at
// the release, each kept old file back at its free name, the others gone.
FolderState AsTheRerunFindsIt(const FolderState& now, const FolderState& before)
{
    FolderState finished = now;
    for (const auto& file : now) {
        const std::string& name = file.first;
        if (name.size() < 4 || name.compare(name.size() - 4, 4, "~old") != 0)
            continue;
        std::string target = name.substr(0, name.size() - 4);
        if (!before.count(target) || before.at(target) != file.second)
            continue;
        finished.erase(name);
        if (!finished.count(target))
            finished[target] = file.second;
    }
    return finished;
}

// How a fault's installation stands: the old release byte for byte, the clean update, or neither.
enum Whole { WHOLE_NOT, WHOLE_OLD, WHOLE_NEW };

Whole WholeState(const Reference& reference, const FolderState& now, const std::map<std::string, std::string>& values)
{
    if (now == reference.before && values.empty())
        return WHOLE_OLD;
    if (DifferencesFrom(now, reference.after).empty() && values == reference.values)
        return WHOLE_NEW;
    return WHOLE_NOT;
}

// The rule of the whole installation: a walk that failed leaves the old release; a kill leaves the old
// release or the clean update, unless it landed inside the commit, whose renames alone may leave a mix.
std::vector<std::string> WholeProblems(const Reference& reference, Trial trial, const WalkRecords& records, Whole whole)
{
    std::vector<std::string> problems;
    if (trial.mode == TWIN_FAULT_END_PROCESS) {
        bool inCommit = trial.call >= reference.commitFirst && trial.call <= reference.commitLast;
        if (whole == WHOLE_NOT && !inCommit)
            problems.push_back("a kill outside the commit left neither the old release nor the clean update");
    } else if (!records.completed && whole != WHOLE_OLD) {
        problems.push_back("a failed walk left other than the old release");
    }
    return problems;
}

// Faults tried and whole installations left, by fault mode (index TwinFaultMode).
struct WholeTally {
    std::atomic<size_t> tried[4];
    std::atomic<size_t> whole[4];
    std::atomic<size_t> inCommit;   // kills inside the commit that left a mix (the rerun finished each)
};

// Neighbouring trials mostly leave the same state, whose rerun a worker then makes once: the workers take
// the trials in runs of this many, the next free run each time.
enum { TRIALS_A_TURN = 16 };

// What the workers share: the next run of trials to take, and the reruns made.
struct SweepCounters {
    std::atomic<size_t> next;
    std::atomic<size_t> reruns;
    WholeTally tally;
};

// Tries the trials of each run it takes (shared->next); writes one line per problem to out.
void RunWorker(const Sweep& sweep, const Reference& reference, const std::vector<Trial>& trials, SweepCounters* shared,
               FILE* out)
{
    HostInstall install = MakeHostInstall("sweep");
    // A rerun's outcome depends only on the state it starts from: each state is rerun once a worker.
    std::map<std::string, std::vector<std::string>> reruns;
    for (size_t i = shared->next.fetch_add(TRIALS_A_TURN); i < trials.size();
         i = (i + 1) % TRIALS_A_TURN == 0 ? shared->next.fetch_add(TRIALS_A_TURN) : i + 1) {
        Trial trial = trials[i];
        char label[128];
        snprintf(label, sizeof label, "%s at call %llu (%s)", kModeNames[trial.mode], (unsigned long long)trial.call,
                 kKindNames[reference.kinds[trial.call - 1]]);
        LayOutInstallation(install, reference.installed);
        WalkRecords records = WalkInChild(install, sweep.oldVersion, trial);
        FolderState now = ReadFolderState(install.game);
        std::map<std::string, std::string> values = PublisherValues(install);
        bool inCommit = trial.mode == TWIN_FAULT_END_PROCESS && trial.call >= reference.commitFirst
                        && trial.call <= reference.commitLast;
        // A removal's outcome is not examined: a kept old file that could not go is left for the rerun.
        bool keptMayStay = inCommit || FaultReaches(reference, trial, TWIN_CALL_DELETE);
        FolderState finished = keptMayStay ? AsTheRerunFindsIt(now, reference.before) : now;
        std::map<std::string, char> standing = Standing(finished, reference.before, reference.after, reference.loose);
        std::vector<std::string> problems = OldOrNewProblems(standing, reference.before, reference.after);
        if (trial.mode == TWIN_FAULT_END_PROCESS && records.completed)
            problems.push_back("the walk went on past its end");
        if (records.completed) {
            for (const std::string& problem : FinalProblems(reference, trial, finished, values))
                problems.push_back("updated over another state: " + problem);
        }
        Whole whole = WholeState(reference, now, values);
        for (const std::string& problem : WholeProblems(reference, trial, records, whole))
            problems.push_back(problem);
        shared->tally.tried[trial.mode]++;
        if (whole != WHOLE_NOT)
            shared->tally.whole[trial.mode]++;
        else if (trial.mode == TWIN_FAULT_END_PROCESS)
            shared->tally.inCommit++;

        // The state, and what FinalProblems allows for this fault, make the key.
        std::string key = std::to_string(FaultReaches(reference, trial, TWIN_CALL_DELETE))
                          + std::to_string(FaultReaches(reference, trial, TWIN_CALL_REGISTRY_WRITE)) + ";";
        for (const auto& file : standing)
            key += file.first + "=" + file.second + ";";
        for (const auto& value : values)
            key += value.first + "=" + value.second + ";";
        if (!reruns.count(key)) {
            bool renewed = now.count("Tidewar.exe") && now["Tidewar.exe"] == reference.after.at("Tidewar.exe");
            WalkRecords rerun =
                WalkInChild(install, renewed ? sweep.newVersion : sweep.oldVersion, {TWIN_FAULT_NONE, 0});
            std::vector<std::string> rerunProblems;
            if (!rerun.completed || !rerun.boxes.empty() || !rerun.fatal.empty())
                rerunProblems.push_back("the rerun did not complete cleanly");
            for (const std::string& problem :
                 FinalProblems(reference, trial, ReadFolderState(install.game), PublisherValues(install)))
                rerunProblems.push_back("after the rerun: " + problem);
            reruns[key] = rerunProblems;
            shared->reruns++;
        }
        problems.insert(problems.end(), reruns[key].begin(), reruns[key].end());
        for (const std::string& problem : problems)
            fprintf(out, "%s: %s\n", label, problem.c_str());
    }
    fflush(out);
    RemoveHostInstall(&install);
}

void RunSweep(const Sweep& sweep)
{
    auto started = std::chrono::steady_clock::now();
    Reference reference;
    {
        HostInstall install = MakeHostInstall("reference");
        reference.installed = OldInstallation(sweep.oldVersion, 0);
        LayOutInstallation(install, reference.installed);
        reference.before = ReadFolderState(install.game);
        std::vector<unsigned char> kinds(1 << 20);
        TwinRecordCallKinds(kinds.data(), kinds.size());
        TwinPlanFault(TWIN_FAULT_NONE, 0);
        ASSERT_EQ(1, WalkRelease(install, sweep.oldVersion));
        uint64_t calls = TwinCallCount();
        TwinRecordCallKinds(nullptr, 0);
        ASSERT_LT(calls, kinds.size());
        reference.kinds.assign(kinds.begin(), kinds.begin() + calls);
        reference.after = ReadFolderState(install.game);
        reference.commitFirst = reference.commitLast = 0;
        for (uint64_t n = 1; n <= calls; n++) {
            if (reference.kinds[n - 1] == TWIN_CALL_RENAME && reference.commitFirst == 0)
                reference.commitFirst = n;
            if (reference.kinds[n - 1] == TWIN_CALL_RENAME || reference.kinds[n - 1] == TWIN_CALL_DELETE)
                reference.commitLast = n;
        }
        reference.values = PublisherValues(install);
        RemoveHostInstall(&install);
    }
    reference.loose = LoosePayloads(TIDEWAR_PAYLOAD_DIR);

    std::vector<Trial> trials;
    for (uint64_t n = 1; n <= reference.kinds.size(); n++) {
        trials.push_back({TWIN_FAULT_END_PROCESS, n});
        if (reference.kinds[n - 1] != TWIN_CALL_OTHER) {
            trials.push_back({TWIN_FAULT_ONCE, n});
            trials.push_back({TWIN_FAULT_FROM_THEN_ON, n});
        }
    }

    const char* asked = getenv("TIDEWAR_SWEEP_WORKERS");
    int workers = asked ? atoi(asked) : (int)std::min(8u, std::max(1u, std::thread::hardware_concurrency() / 2));
    FILE* problems = tmpfile();
    ASSERT_NE(nullptr, problems);
    void* mapped = mmap(nullptr, sizeof(SweepCounters), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(MAP_FAILED, mapped);
    SweepCounters* shared = new (mapped) SweepCounters();
    std::vector<pid_t> children;
    for (int w = 0; w < workers; w++) {
        pid_t child = fork();
        if (child == 0) {
            RunWorker(sweep, reference, trials, shared, problems);
            _exit(0);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a sweep worker ended early";
    }

    std::vector<std::string> found;
    char line[1024];
    rewind(problems);
    while (fgets(line, sizeof line, problems) != nullptr)
        found.push_back(line);
    fclose(problems);
    size_t reruns = shared->reruns;
    std::string wholeLine;
    for (int mode = TWIN_FAULT_ONCE; mode <= TWIN_FAULT_END_PROCESS; mode++) {
        wholeLine += (wholeLine.empty() ? "" : "; ") + std::string(kModeNames[mode]) + " "
                     + std::to_string(shared->tally.whole[mode].load()) + " of "
                     + std::to_string(shared->tally.tried[mode].load());
    }
    size_t mixedInCommit = shared->tally.inCommit;
    munmap(mapped, sizeof(SweepCounters));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::string failable;
    for (int kind = TWIN_CALL_WRITE; kind < TWIN_CALL_KINDS; kind++) {
        failable += (failable.empty() ? "" : ", ")
                    + std::to_string(std::count(reference.kinds.begin(), reference.kinds.end(), kind));
        failable += std::string(" ") + kKindNames[kind];
    }
    printf("host fault sweep, %s: %zu calls (failable: %s), %zu faults tried, %zu reruns, in %.1f s on %d workers\n",
           sweep.label, reference.kinds.size(), failable.c_str(), trials.size(), reruns, seconds, workers);
    printf("host fault sweep, %s: whole afterwards (the old release or the clean update): %s; kills that left a "
           "mix: %zu (calls %llu to %llu are the commit's)\n",
           sweep.label, wholeLine.c_str(), mixedInCommit, (unsigned long long)reference.commitFirst,
           (unsigned long long)reference.commitLast);
    std::string shown;
    for (size_t i = 0; i < found.size() && i < 40; i++)
        shown += found[i];
    EXPECT_TRUE(found.empty()) << found.size() << " problems, the first ones:\n" << shown;
}

// A power cut at every moment of a clean walk, from the twin's journal of it (twin.h): the folder's
// entries changed before its last flush stand, and of the later ones all, none, or only the executable's
// rename; a file's bytes are there when it was flushed and not written since, and nothing of it otherwise.
// A state whose executable is the new one must be the clean update's whole; and from every state a plain
// rerun must reach it (a temporary archive the cut left aside, which the rerun goes around).
enum CutWay { CUT_ALL_ENTRIES, CUT_FLUSHED_ENTRIES, CUT_ONLY_THE_MARK, CUT_WAYS };
const char* const kCutWayNames[] = {"every entry", "the flushed entries", "the flushed entries and the executable's"};

struct CutState {
    FolderFiles files;
    std::vector<TwinDiskEvent> values;   // the registry's, in the order written
};

std::string FolderOf(const std::string& path)
{
    return path.substr(0, path.rfind('/') + 1);
}

std::string BaseOf(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

CutState StateAtCut(const std::vector<TwinDiskEvent>& journal, size_t cut, CutWay way, const std::string& game,
                    const FolderFiles& before, const std::string& executable)
{
    size_t folderFlush = 0;   // events before this index have their entries on the disk
    for (size_t e = 0; e < cut; e++)
        if (journal[e].kind == TWIN_DISK_FOLDER_FLUSH && journal[e].path == game)
            folderFlush = e;
    // A name leads to a file of the walk (by inode) or, 0, to its old one.
    std::map<std::string, uint64_t> names;
    for (const auto& file : before)
        names[file.first] = 0;
    std::map<uint64_t, std::string> flushed;
    std::set<uint64_t> dirty;
    CutState state;
    for (size_t e = 0; e < cut; e++) {
        const TwinDiskEvent& event = journal[e];
        if (event.kind == TWIN_DISK_WRITE) {
            dirty.insert(event.file);
        } else if (event.kind == TWIN_DISK_FLUSH) {
            flushed[event.file] = event.bytes;
            dirty.erase(event.file);
        } else if (event.kind == TWIN_DISK_REGISTRY) {
            state.values.push_back(event);
        } else if (event.kind != TWIN_DISK_FOLDER_FLUSH && FolderOf(event.path) == game) {
            bool mark = event.kind == TWIN_DISK_RENAME && BaseOf(event.path) == executable;
            if (!(e < folderFlush || way == CUT_ALL_ENTRIES || (way == CUT_ONLY_THE_MARK && mark)))
                continue;
            if (event.kind == TWIN_DISK_UNLINK)
                names.erase(BaseOf(event.path));
            else
                names[BaseOf(event.path)] = event.file;
            if (event.kind == TWIN_DISK_RENAME) {
                // The file's own earlier name went with the rename.
                for (auto it = names.begin(); it != names.end(); ++it) {
                    if (it->second == event.file && it->first != BaseOf(event.path)) {
                        names.erase(it);
                        break;
                    }
                }
            }
        }
    }
    for (const auto& name : names) {
        if (name.second == 0)
            state.files[name.first] = before.at(name.first);
        else if (flushed.count(name.second) && !dirty.count(name.second))
            state.files[name.first] = flushed[name.second];
        else
            state.files[name.first] = "";   // nothing of its bytes reached the disk
    }
    return state;
}

void RunPowerCuts(const Sweep& sweep)
{
    auto started = std::chrono::steady_clock::now();
    HostInstall install = MakeHostInstall("power");
    FolderFiles before = OldInstallation(sweep.oldVersion, 0);
    LayOutInstallation(install, before);
    std::vector<TwinDiskEvent> journal;
    TwinRecordDisk(&journal);
    TwinPlanFault(TWIN_FAULT_NONE, 0);
    ASSERT_EQ(1, WalkRelease(install, sweep.oldVersion));
    TwinRecordDisk(nullptr);
    FolderFiles after = ReadFolder(install.game);
    std::map<std::string, std::string> values = PublisherValues(install);
    ASSERT_FALSE(journal.empty());

    std::vector<std::string> problems;
    std::set<std::string> seen;
    size_t updatedStates = 0;
    for (size_t cut = 0; cut <= journal.size(); cut++) {
        for (int way = 0; way < CUT_WAYS; way++) {
            CutState state = StateAtCut(journal, cut, (CutWay)way, install.game, before, "Tidewar.exe");
            std::string key;
            for (const auto& file : state.files)
                key += file.first + "=" + file.second + ";";
            for (const auto& value : state.values)
                key += value.path + "=" + value.bytes + ";";
            if (!seen.insert(key).second)
                continue;
            char label[160];
            snprintf(label, sizeof label,
                     "a power cut after call %llu with %s: ", (unsigned long long)(cut > 0 ? journal[cut - 1].call : 0),
                     kCutWayNames[way]);
            LayOutInstallation(install, state.files);
            for (const auto& value : state.values) {
                std::string subKey = value.path.substr(0, value.path.find('\n'));
                std::string name = value.path.substr(value.path.find('\n') + 1);
                TwinSetRegistryValue((RegistryRoot)(uintptr_t)value.file, subKey.c_str(), name.c_str(), value.type,
                                     value.bytes.data(), (uint32_t)value.bytes.size());
            }
            bool renewed = state.files.count("Tidewar.exe") && state.files["Tidewar.exe"] == after.at("Tidewar.exe");
            if (renewed) {
                updatedStates++;
                for (const std::string& difference : DifferencesFrom(state.files, after))
                    problems.push_back(label + std::string("updated over another state: ") + difference);
                // The detection value follows the executable's name in a step of its own: it may be lost,
                // never other than the clean update's.
                std::map<std::string, std::string> found = PublisherValues(install), expected = values;
                if (!found.count("UpdateLevel"))
                    expected.erase("UpdateLevel");
                if (found != expected)
                    problems.push_back(label + std::string("updated over other registry values"));
            }
            WalkRecords rerun =
                WalkInChild(install, renewed ? sweep.newVersion : sweep.oldVersion, {TWIN_FAULT_NONE, 0});
            if (!rerun.completed || !rerun.boxes.empty() || !rerun.fatal.empty())
                problems.push_back(label + std::string("the rerun did not complete cleanly"));
            // A temporary archive the cut left (the system's removal of it was lost with the power) is not
            // touched by the rerun, which takes the next name: nothing that exists at a temporary name is.
            for (const std::string& difference : DifferencesFrom(ReadFolder(install.game), after)) {
                std::string name = difference.substr(0, difference.find(' '));
                bool leftTemporary = state.files.count(name) && name.size() > 4
                                     && name.compare(name.size() - 4, 4, ".tmp") == 0 && !after.count(name);
                if (!leftTemporary)
                    problems.push_back(label + std::string("after the rerun: ") + difference);
            }
            if (PublisherValues(install) != values)
                problems.push_back(label + std::string("after the rerun: registry values not the clean update's"));
        }
    }
    RemoveHostInstall(&install);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    printf("host power-cut sweep, %s: %zu moments, %zu states (%zu with the new executable), in %.1f s\n", sweep.label,
           journal.size() + 1, seen.size(), updatedStates, seconds);
    std::string shown;
    for (size_t i = 0; i < problems.size() && i < 40; i++)
        shown += problems[i] + "\n";
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems, the first ones:\n" << shown;
}

TEST(HostFaultSweep, EveryCallOfA100Walk)
{
    RunSweep({"US 1.0.0", "1.0.0", "1.3.3", false});
}

TEST(HostFaultSweep, EveryCallOfAnInternationalWalk)
{
    RunSweep({"International 2.0.5", "2.0.5", "2.2.3", true});
}

TEST(HostFaultSweep, APowerCutAtEveryMomentOfA100Walk)
{
    RunPowerCuts({"US 1.0.0", "1.0.0", "1.3.3", false});
}

TEST(HostFaultSweep, APowerCutAtEveryMomentOfAnInternationalWalk)
{
    RunPowerCuts({"International 2.0.5", "2.0.5", "2.2.3", true});
}

}   // namespace
