// Drives whole rebuilds on the host: a random old archive (any layout the format allows, sometimes with a
// byte changed), random pending files whose names meet the old ones in any case, then the result checked
// against the archive rules and a plain model of the merge. A fatal exit must leave the old archive and
// the loose files as they were and no temporary archive; a valid old archive must never end in one.
#include "archive.h"
#include "../rebuild_in_place.h"
#include "test_files.h"
#include "zgf_fixture.h"
#include "twin.h"
#include "host_game.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <map>
#include <setjmp.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

static jmp_buf sFatal;
static int sFatalCode;

static void OnFatal(int exitCode, const char*)
{
    sFatalCode = exitCode;
    longjmp(sFatal, 1);
}

static const char* const kNames[] = {"a", "A", "b", "Map.zgm", "MAP.ZGM", "map.zgm", "x_1", "X_1", "Ocean", "z"};

static std::string PickName(FuzzedDataProvider& data)
{
    if (data.ConsumeBool())
        return kNames[data.ConsumeIntegralInRange<size_t>(0, sizeof kNames / sizeof kNames[0] - 1)];
    std::string name = data.ConsumeRandomLengthString(12);
    name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return !isalnum((unsigned char)c) && c != '_'; }),
               name.end());
    return name.empty() ? "n" : name;
}

static std::string Folded(const std::string& name)
{
    std::string folded = name;
    for (char& c : folded)
        c = (char)tolower((unsigned char)c);
    return folded;
}

static void Check(bool condition, const char* what)
{
    if (!condition) {
        fprintf(stderr, "rebuild fuzz: %s\n", what);
        abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static std::string folder = UseScratchGame("fuzz");
    TwinSetFatalExitHandler(OnFatal);
    FuzzedDataProvider data(bytes, size);

    std::vector<TestEntry> old;
    for (int count = data.ConsumeIntegralInRange(0, 8); count > 0; count--)
        old.push_back({PickName(data), data.ConsumeRandomLengthString(300), data.ConsumeIntegral<uint32_t>()});
    std::vector<int> order;
    for (size_t i = 0; i < old.size(); i++)
        order.push_back((int)i);
    for (size_t i = 0; i + 1 < order.size(); i++)
        std::swap(order[i], order[data.ConsumeIntegralInRange<size_t>(i, order.size() - 1)]);
    std::vector<uint8_t> archive =
        BuildArchive(old, order, data.ConsumeIntegralInRange(0, 2), data.ConsumeIntegralInRange(0, 8));
    bool changed = data.ConsumeIntegralInRange(0, 3) == 0;
    if (changed)
        archive[data.ConsumeIntegralInRange<size_t>(0, archive.size() - 1)] ^= data.ConsumeIntegralInRange(1, 255);

    // Pending files as a case-blind file system holds them: one file per name ignoring case.
    std::map<std::string, std::pair<std::string, std::string>> files;   // folded name -> disk name, bytes
    std::vector<std::string> pushed;
    for (int count = data.ConsumeIntegralInRange(0, 5); count > 0; count--) {
        std::string name = PickName(data);
        if (files.count(Folded(name)) == 0)
            files[Folded(name)] = {name, data.ConsumeRandomLengthString(300)};
        pushed.push_back(data.ConsumeBool() ? name : Folded(name));
    }

    for (const std::string& name : FolderNames(folder))
        remove((folder + name).c_str());
    std::string archiveText(archive.begin(), archive.end());
    WriteText(folder + "Maps.zgf", archiveText);
    for (const auto& file : files)
        WriteText(folder + file.second.first, file.second.second);
    FileProcessListFree();
    gCleanupList.count = 0;
    for (const std::string& name : pushed)
        QueueGameFile(name.c_str());

    bool valid = CheckArchiveHeader((const ArchiveHeader*)archive.data(), archive.size()) == ZGF_CHECK_OK
                 && CheckDirectory(archive.data(), archive.size()) == ZGF_CHECK_OK;
    if (setjmp(sFatal) != 0) {
        Check(!valid, "a valid old archive ended in a fatal exit");
        Check(sFatalCode == kFatalExitCodes[FATAL_READ] || sFatalCode == kFatalExitCodes[FATAL_NOT_ZGF],
              "an unexpected exit code");
        Check(FileText(folder + "Maps.zgf") == archiveText, "a fatal exit changed the old archive");
        for (const std::string& name : FolderNames(folder))
            Check(name.find(".tmp") == std::string::npos, "a fatal exit left the temporary archive");
        return 0;
    }
    RebuildInPlace("Maps.zgf");
    Check(pushed.empty() || valid, "a damaged old archive was merged");

    std::string result = FileText(folder + "Maps.zgf");
    if (pushed.empty()) {
        Check(result == archiveText, "nothing pending, yet the archive changed");
        return 0;
    }
    std::vector<uint8_t> merged(result.begin(), result.end());
    char problem[256] = "";
    Check(CheckDirectory(merged.data(), merged.size()) == ZGF_CHECK_OK, "the rebuilt archive does not load");

    // The model: each pending file, newest first, drops the first live old entry of its name ignoring case.
    std::vector<TestEntry> carried;
    bool bareOldNames = true;   // a changed byte can give an old name a separator, which is carried as it is
    for (uint32_t i = 0; i < Get32(archive, 12); i++) {
        carried.push_back(ReadEntry(archive, i));
        bareOldNames &= !carried.back().name.empty() && carried.back().name.find_first_of("\\/:") == std::string::npos;
    }
    if (bareOldNames)
        Check(CheckArchiveRules(merged.data(), merged.size(), problem, sizeof problem) != 0, problem);
    std::vector<bool> dropped(carried.size(), false);
    std::vector<std::string> expected;
    for (size_t p = pushed.size(); p-- > 0;) {
        const auto& file = files[Folded(pushed[p])];
        for (size_t i = 0; i < carried.size(); i++) {
            if (!dropped[i] && CompareNames(carried[i].name.c_str(), file.first.c_str()) == 0) {
                dropped[i] = true;
                break;
            }
        }
        expected.push_back(file.first + "=" + file.second);
    }
    for (size_t i = 0; i < carried.size(); i++) {
        if (!dropped[i])
            expected.push_back(carried[i].name + "=" + carried[i].data);
    }
    std::vector<std::string> actual;
    for (uint32_t i = 0; i < Get32(merged, 12); i++) {
        TestEntry entry = ReadEntry(merged, i);
        actual.push_back(entry.name + "=" + entry.data);
    }
    std::sort(expected.begin(), expected.end());
    std::sort(actual.begin(), actual.end());
    Check(expected == actual, "the rebuilt archive's entries differ from the model");
    Check(gFileProcessList == nullptr, "the pending list was not emptied");
    return 0;
}
