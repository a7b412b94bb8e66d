#include "prepared_release.h"
#include "archive.h"
#include "files.h"
#include "game_folder_check.h"
#include "kept_files.h"
#include "path_split.h"
#include "publisher_values.h"
#include "registry.h"
#include "update.h"

#include <string.h>
#include <strings.h>

enum {
    PREPARED_ROOM = 64,   // a table has a few dozen rows
    RECORDED_RUNS_ROOM = 4
};

// One prepared change of a file of the game directory.
struct PreparedEntry {
    OutputFile file;   // the sealed file (partial) and its target's path; a delete has the path alone
    PreparedKind kind;
    int isDelete;               // a recorded delete
    int superseded;             // a later row acts on the same name: its file only waits to be discarded
    int done;                   // the commit has made this change
    char keptPath[PATH_SIZE];   // where the commit moved what it replaced or removed; empty when nothing
};

static PreparedEntry sEntries[PREPARED_ROOM];
static int sEntryCount;

enum { RECORDED_ROWS_ROOM = 16 };   // as many as the walk records at once

// Registry rows of one key, written in one step, and the values they replace (the detection value last).
struct RecordedRun {
    const ProcessAction* rows[RECORDED_ROWS_ROOM];
    int count;
    SavedRegistryValue saved[RECORDED_ROWS_ROOM + 1];
    int written;
};

static RecordedRun sRuns[RECORDED_RUNS_ROOM];
static int sRunCount;

// The latest live entry for the game directory's file of that name.
static PreparedEntry* EntryFor(const char* fileName)
{
    const char* name = PathBaseName(fileName);
    for (int i = sEntryCount - 1; i >= 0; i--) {
        PreparedEntry* entry = &sEntries[i];
        if (!entry->superseded && strcasecmp(PathBaseName(entry->file.targetPath), name) == 0)
            return entry;
    }
    return NULL;
}

// A queued file stays open while the pending list still refers to it (a rebuild has yet to read it).
static void Supersede(PreparedEntry* entry)
{
    entry->superseded = 1;
    if (entry->file.partial != NULL && !FileProcessListRefersTo(entry->file.partial))
        AbandonOutputFile(&entry->file);
}

static PreparedEntry* NewEntry(void)
{
    if (sEntryCount == PREPARED_ROOM)
        CannotCreateOutput();
    PreparedEntry* entry = &sEntries[sEntryCount++];
    memset(entry, 0, sizeof *entry);
    return entry;
}

const OutputFile* PrepareFile(const OutputFile* sealed, PreparedKind kind)
{
    PreparedEntry* earlier = EntryFor(sealed->targetPath);
    if (earlier != NULL)
        Supersede(earlier);
    if (sEntryCount == PREPARED_ROOM) {
        OutputFile unplaced = *sealed;
        AbandonOutputFile(&unplaced);
    }
    PreparedEntry* entry = NewEntry();
    entry->file = *sealed;
    entry->kind = kind;
    return &entry->file;
}

void PrepareDelete(const char* fileName)
{
    char path[PATH_SIZE];
    PreparedEntry* earlier = EntryFor(fileName);
    if (earlier != NULL) {
        memcpy(path, earlier->file.targetPath, sizeof path);
        Supersede(earlier);
    } else if (!MakeGamePath(path, fileName)) {
        return;   // too long for the game directory: no such file can be there
    }
    PreparedEntry* entry = NewEntry();
    entry->isDelete = 1;
    memcpy(entry->file.targetPath, path, sizeof path);
}

void PrepareRegistryRows(const ProcessAction* const* rows, int count)
{
    if (count <= 0)
        return;
    if (sRunCount == RECORDED_RUNS_ROOM || count > RECORDED_ROWS_ROOM)
        CannotCreateOutput();
    RecordedRun* run = &sRuns[sRunCount++];
    memset(run, 0, sizeof *run);
    memcpy(run->rows, rows, (size_t)count * sizeof rows[0]);
    run->count = count;
}

const TransientFile* FindPreparedFile(const char* fileName)
{
    PreparedEntry* entry = EntryFor(fileName);
    return entry != NULL && !entry->isDelete ? entry->file.partial : NULL;
}

void AbandonPreparedRelease(void)
{
    for (int i = 0; i < sEntryCount; i++) {
        if (sEntries[i].file.partial != NULL)
            AbandonOutputFile(&sEntries[i].file);
    }
    sEntryCount = 0;
    sRunCount = 0;
}

// Moves what is at path aside to a kept name made new; keptPath stays empty when nothing of its kind is
// there (a link is replaced itself, never moved). 0 when it cannot be moved.
static int KeepAside(const char* path, const char* suffix, char keptPath[PATH_SIZE])
{
    keptPath[0] = '\0';
    char candidate[PATH_SIZE];
    for (int number = 0; BesideFileName(path, suffix, number, candidate); number++) {
        MoveAsideResult moved = MoveGameFileAside(path, candidate);
        if (moved == MOVE_ASIDE_DONE) {
            memcpy(keptPath, candidate, PATH_SIZE);
            return 1;
        }
        if (moved == MOVE_ASIDE_NONE)
            return 1;
        if (moved == MOVE_ASIDE_FAILED)
            return 0;
    }
    return 0;
}

static int PutInPlace(PreparedEntry* entry, int keep)
{
    if (keep && !KeepAside(entry->file.targetPath, KEPT_REPLACED_SUFFIX, entry->keptPath))
        return 0;
    TransientFile* partial = entry->file.partial;
    entry->file.partial = NULL;
    if (!TransientFileCommit(partial, entry->file.targetPath)) {
        if (entry->keptPath[0] != '\0')
            PutGameFileBack(entry->keptPath, entry->file.targetPath);
        return 0;
    }
    entry->done = 1;
    return 1;
}

// A link at a name the update removes (a hard link or a symlink, dangling or not) is replaced itself by an
// empty file of the run's, which then goes through its handle: what the link leads to is never touched, and
// the game finds nothing planted at the name.
static void RemoveLinkAt(const char* path)
{
    int inTheWay = 0;
    if (RemoveGameFile(path, &inTheWay) || !inTheWay || !NameIsTaken(path))
        return;
    char sidePath[PATH_SIZE];
    for (int number = 0; BesideFileName(path, "~", number, sidePath); number++) {
        int taken;
        TransientFile* empty = TransientFileCreateNew(sidePath, 0, &taken);
        if (empty == NULL) {
            if (taken)
                continue;
            return;
        }
        if (!TransientFileSeal(empty, 0))
            TransientFileDiscard(empty);
        else if (TransientFileCommit(empty, path))
            RemoveFile(path);
        return;
    }
}

static void WriteRecordedRun(RecordedRun* run)
{
    const ProcessAction* first = run->rows[0];
    for (int i = 0; i < run->count; i++)
        SaveRegistryValue(RowRegistryRoot(first), first->target, run->rows[i]->valueName, &run->saved[i]);
    SaveRegistryValue(RowRegistryRoot(first), first->target, kDetectionValueName, &run->saved[run->count]);
    WriteRegistryRows(run->rows, run->count);
    run->written = 1;
}

// The values a written run replaced, put back the latest first.
static void RestoreRecordedRun(const RecordedRun* run)
{
    const ProcessAction* first = run->rows[0];
    RestoreRegistryValue(RowRegistryRoot(first), first->target, kDetectionValueName, &run->saved[run->count]);
    for (int i = run->count - 1; i >= 0; i--)
        RestoreRegistryValue(RowRegistryRoot(first), first->target, run->rows[i]->valueName, &run->saved[i]);
}

// Undoes every change the commit made, the latest first, and ends the process with the box of the file
// that failed; nothing of the new release is left in place.
[[noreturn]] static void PutBackAndFail(const PreparedEntry* failed)
{
    for (int i = sRunCount - 1; i >= 0; i--) {
        if (sRuns[i].written)
            RestoreRecordedRun(&sRuns[i]);
    }
    for (int i = sEntryCount - 1; i >= 0; i--) {
        PreparedEntry* entry = &sEntries[i];
        if (!entry->done)
            continue;
        if (entry->keptPath[0] != '\0')
            PutGameFileBack(entry->keptPath, entry->file.targetPath);
        else if (!entry->isDelete)
            RemoveFile(entry->file.targetPath);
    }
    char targetPath[PATH_SIZE];
    memcpy(targetPath, failed->file.targetPath, sizeof targetPath);
    PreparedKind kind = failed->kind;
    if (sEntryCount > 0)
        FlushFolderOf(targetPath);
    AbandonPreparedRelease();
    if (kind == PREPARED_ARCHIVE) {
        RequireGameFolder();   // a folder swapped meanwhile is named as such
        FatalExit(FATAL_WRITE, "Write Error with %s!\n", targetPath);
    }
    CannotCreateOutput();
}

void CommitPreparedRelease(void)
{
    if (sEntryCount == 0 && sRunCount == 0)
        return;
    // Nothing goes into a folder whose name no longer leads to the one the lookup found.
    RequireGameFolder();
    // Every file reaches the disk before anything changes: a flush that failed fails the run here, with the
    // old release untouched.
    for (int i = 0; i < sEntryCount; i++) {
        PreparedEntry* entry = &sEntries[i];
        if (entry->file.partial != NULL && !entry->superseded && !TransientFileSettle(entry->file.partial)) {
            PreparedKind kind = entry->kind;
            AbandonPreparedRelease();
            if (kind == PREPARED_ARCHIVE)
                FatalExit(FATAL_WRITE, "Write Error with %s!\n", entry->file.targetPath);
            CannotCreateOutput();   // it names a swapped folder first
        }
    }
    PreparedEntry* mark = NULL;
    for (int i = 0; i < sEntryCount; i++) {
        PreparedEntry* entry = &sEntries[i];
        if (entry->superseded || entry->isDelete)
            continue;
        if (entry->kind == PREPARED_MARK)
            mark = entry;
        else if (!PutInPlace(entry, 1))
            PutBackAndFail(entry);
    }
    // A delete's outcome is not examined: a name that cannot go stays.
    for (int i = 0; i < sEntryCount; i++) {
        PreparedEntry* entry = &sEntries[i];
        if (!entry->superseded && entry->isDelete) {
            entry->done = KeepAside(entry->file.targetPath, KEPT_DELETED_SUFFIX, entry->keptPath);
            if (entry->done && entry->keptPath[0] == '\0')
                RemoveLinkAt(entry->file.targetPath);
        }
    }
    for (int i = 0; i < sRunCount; i++)
        WriteRecordedRun(&sRuns[i]);
    // After a power cut the mark must not stand over files of the old release.
    if (sEntryCount > 0)
        FlushFolderOf(sEntries[0].file.targetPath);
    // The mark replaces the old executable in one step: once it is in place, the commit cannot fail.
    if (mark != NULL && !PutInPlace(mark, 0))
        PutBackAndFail(mark);
    for (int i = 0; i < sRunCount; i++)
        WriteDetectionValue(sRuns[i].rows[0]);
    for (int i = 0; i < sEntryCount; i++) {
        if (sEntries[i].keptPath[0] != '\0')
            RemoveFile(sEntries[i].keptPath);
    }
    AbandonPreparedRelease();
}
