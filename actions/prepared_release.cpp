#include "prepared_release.h"
#include "archive.h"
#include "files.h"
#include "kept_files.h"
#include "path_split.h"
#include "registry.h"
#include "update.h"

#include <string.h>
#include <strings.h>

enum {
    PREPARED_ROOM = 64,   // a table has a few dozen rows
    RECORDED_VALUES_ROOM = 16
};

// One prepared change of a file of the game directory.
struct PreparedEntry {
    OutputFile file;            // the sealed file (partial) and its target's path; a delete has the path alone
    PreparedKind kind;
    int isDelete;               // a recorded delete
    int superseded;             // a later row acts on the same name: its file only waits to be discarded
    int done;                   // the commit has made this change
    char keptPath[PATH_SIZE];   // where the commit moved what it replaced or removed; empty when nothing
};

static PreparedEntry sEntries[PREPARED_ROOM];
static int sEntryCount;

struct RecordedValue {
    const ProcessAction* row;
    SavedRegistryValue saved;   // the value before the commit wrote it
    int written;
};

static RecordedValue sValues[RECORDED_VALUES_ROOM];
static int sValueCount;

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

void PrepareRegistryWrite(const ProcessAction* row)
{
    if (sValueCount == RECORDED_VALUES_ROOM)
        CannotCreateOutput();
    RecordedValue* value = &sValues[sValueCount++];
    memset(value, 0, sizeof *value);
    value->row = row;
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
    sValueCount = 0;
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

static void WriteRecordedValue(RecordedValue* value)
{
    const ProcessAction* row = value->row;
    RegistryRoot root = (RegistryRoot)(uintptr_t)row->resourceOrRoot;
    SaveRegistryValue(root, row->target, row->valueName, &value->saved);
    // The value is stored as REG_BINARY with its terminating zero; a key that cannot be opened skips it.
    WriteRegistryBinary(root, row->target, row->valueName, row->data, (uint32_t)strlen(row->data) + 1);
    value->written = 1;
}

// Undoes every change the commit made, the latest first, and ends the process with the box of the file
// that failed; nothing of the new release is left in place.
[[noreturn]] static void PutBackAndFail(const PreparedEntry* failed)
{
    for (int i = sValueCount - 1; i >= 0; i--) {
        const ProcessAction* row = sValues[i].row;
        if (sValues[i].written)
            RestoreRegistryValue((RegistryRoot)(uintptr_t)row->resourceOrRoot, row->target, row->valueName,
                                 &sValues[i].saved);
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
    if (kind == PREPARED_ARCHIVE)
        FatalExit(13, "Write Error with %s!\n", targetPath);
    CannotCreateOutput();
}

void CommitPreparedRelease(void)
{
    // Every file reaches the disk before anything changes: a flush that failed fails the run here, with the
    // old release untouched.
    for (int i = 0; i < sEntryCount; i++) {
        PreparedEntry* entry = &sEntries[i];
        if (entry->file.partial != NULL && !entry->superseded && !TransientFileSettle(entry->file.partial)) {
            PreparedKind kind = entry->kind;
            AbandonPreparedRelease();
            if (kind == PREPARED_ARCHIVE)
                FatalExit(13, "Write Error with %s!\n", entry->file.targetPath);
            CannotCreateOutput();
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
    for (int i = 0; i < sValueCount; i++)
        WriteRecordedValue(&sValues[i]);
    // After a power cut the mark must not stand over files of the old release.
    if (sEntryCount > 0)
        FlushFolderOf(sEntries[0].file.targetPath);
    // The mark replaces the old executable in one step: once it is in place, the commit cannot fail.
    if (mark != NULL && !PutInPlace(mark, 0))
        PutBackAndFail(mark);
    for (int i = 0; i < sEntryCount; i++) {
        if (sEntries[i].keptPath[0] != '\0')
            RemoveFile(sEntries[i].keptPath);
    }
    AbandonPreparedRelease();
}
