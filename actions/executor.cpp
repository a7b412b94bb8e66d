// The walk over an action table and the handlers of its row kinds.
#include "executor.h"
#include "game_files.h"
#include "archive_merge.h"
#include "output_file.h"
#include "path_split.h"
#include "payload_blob.h"
#include "payload_digest.h"
#include "payload_decoder.h"
#include "log_list.h"
#include "prepared_release.h"
#include "run_mode.h"
#include "update.h"
#include "window_queue.h"

#include <stdio.h>
#include <string.h>
#include <strings.h>

enum RowResult { ROW_DONE = 1, ROW_FAILED = 0 };

// Decoded or stored bytes on their way to the output file, hashed as they are written.
struct RowSink {
    OutputFile* output;
    PayloadHash hash;
};

static int WriteAndHash(void* sink, const unsigned char* bytes, uint32_t count)
{
    RowSink* row = (RowSink*)sink;
    KeepWindowAnswering();
    PayloadHashAdd(&row->hash, bytes, count);
    return WriteOutputFile(row->output, bytes, count);
}

// The new game executable is the release's mark: the next run identifies the release by its size. It takes
// its name last in the commit, so that a run ended anywhere before leaves the old release's mark, and a
// rerun does every row again.
static int IsVersionMark(const char* target)
{
    const char* gameFile = PathBaseName(gUpdate.gameFileName);
    return gameFile[0] != '\0' && strcasecmp(PathBaseName(target), gameFile) == 0;
}

// What the walk and a payload row share. The walk gives the previous payload row's file, sealed but not
// yet on the disk: its flush starts once this row's file exists and runs while this row writes, and the
// row waits for it after its writing. No file is created while another is being flushed, so that a kill at
// a flush never finds a file in the instant of its creation, the one that can leave an empty file behind.
// The row hands back its own file (when it wrote one), sealed, for the walk to prepare.
struct RowOutput {
    TransientFile* previous;   // the previous row's file whose flush is still to come, or null
    int queued;                // the row's file is queued: sealed unflushed, its bytes reach the disk in its
                               // archive (and its own flush is made only should it take its name)
    OutputFile file;
    int sealed;
};

// Waits for the previous file's flush; ends the run as a failed write when it failed (nothing is in place
// yet: the old release stays).
static void SettlePrevious(TransientFile** previous)
{
    if (*previous != NULL && !TransientFileSettle(*previous))
        CannotCreateOutput();
    *previous = NULL;
}

// The box of a row whose file was not written: the target is still the old file.
static int FailRow(const char* target, int damaged)
{
    NoteRunFailure(damaged ? OUTCOME_DAMAGED_DATA : OUTCOME_WRITE_FAILED);
    if (damaged)
        ShowBox(BOX_ERROR, "The update data for %s is damaged!\n%s was not changed.", target, target);
    else
        ShowBox(BOX_ERROR, "Can't write %s! The disk may be full.\n%s was not changed.", target, target);
    return ROW_FAILED;
}

// Writes payload resourceOrRoot into the file target; decoding it when the row says so. The file takes the
// target's name only when its bytes are exactly the payload's recorded ones and have reached the disk.
static int ExtractPayload(const ProcessAction* row, int decode, RowOutput* result)
{
    PayloadBlob* blob = LoadPayload(gUpdate.instance, row->resourceOrRoot);
    if (blob == NULL) {
        NoteRunFailure(OUTCOME_DAMAGED_DATA);
        ShowBox(BOX_ERROR, "Can't alloc Resource!\n");
        return ROW_FAILED;
    }
    OutputFile output;
    OpenOutputFile(row->target, &output);
    if (result->previous != NULL)
        TransientFileFlushAhead(result->previous);

    RowSink sink;
    sink.output = &output;
    PayloadHashBegin(&sink.hash);
    int written;
    if (decode) {
        LogPrintf("Decompressing %s\n", row->target);
        written = DecodePayload(blob->bytes, blob->length, WriteAndHash, &sink);
    } else {
        LogPrintf("Copying %s\n", row->target);
        written = WriteAndHash(&sink, blob->bytes, blob->length);
    }
    int damaged = decode && !written && PayloadFailure() != PD_FAIL_WRITE;
    FreePayloadBlob(blob);
    int matches = PayloadHashMatches(&sink.hash, FindPayloadDigest(row->resourceOrRoot));
    if (written && !matches)
        damaged = 1;
    // The previous file has had this row's writing to reach the disk.
    SettlePrevious(&result->previous);

    if (damaged || !written) {
        AbandonOutputFile(&output);
        return FailRow(row->target, damaged);
    }
    int sealed = result->queued ? SealOutputFileUnflushed(&output, sink.hash.bytes)
                                : SealOutputFileAhead(&output, sink.hash.bytes);
    if (!sealed)
        return FailRow(row->target, 0);
    result->file = output;
    result->sealed = 1;
    return ROW_DONE;
}

// The new archive is written beside the old one from the prepared queued files (and from the archive's
// prepared new bytes, when an earlier row wrote them), and takes its name in the commit.
static void RebuildGameArchive(const ProcessAction* row)
{
    LogPrintf("Rebuilding: %s\n", row->target);
    OutputFile rebuilt;
    memset(&rebuilt, 0, sizeof rebuilt);
    rebuilt.partial = RebuildArchive(row->target, FindPreparedFile(row->target), rebuilt.targetPath);
    if (rebuilt.partial != NULL)
        PrepareFile(&rebuilt, PREPARED_ARCHIVE);
    LogPrintf("Rebuilding compleate.\n");
}

enum RowKind {
    KIND_NOTHING,
    KIND_DELETE,
    KIND_EXTRACT,
    KIND_VIEW,
    KIND_QUEUE,
    KIND_REBUILD,
    KIND_REGISTRY,
    KIND_INVALID
};

// The first test that holds decides the kind; bits of the groups tested later are not looked at.
static RowKind RowKindOf(uint32_t flags)
{
    if (flags & PA_FILE_MASK) {
        if (flags & PA_DELETE)
            return KIND_DELETE;
        if (flags & PA_EXTRACT)
            return KIND_EXTRACT;
        return (flags & PA_VIEW) ? KIND_VIEW : KIND_NOTHING;
    }
    if (flags & PA_ARCHIVE_MASK) {
        if (flags & PA_QUEUE)
            return KIND_QUEUE;
        return (flags & PA_REBUILD) ? KIND_REBUILD : KIND_NOTHING;
    }
    if (flags & PA_REGISTRY_MASK)
        return (flags & PA_REGISTRY) ? KIND_REGISTRY : KIND_NOTHING;
    return KIND_INVALID;
}

// Carries out one row; a row that writes a file leaves it sealed in output, for the walk to put in place.
static int RunRow(const ProcessAction* row, RowKind kind, RowOutput* output)
{
    switch (kind) {
    case KIND_DELETE:
        PrepareDelete(row->target);
        LogPrintf("Deleting %s\n", row->target);
        return ROW_DONE;
    case KIND_EXTRACT:
        return ExtractPayload(row, (row->flags & PA_COMPRESSED) != 0, output);
    case KIND_VIEW:
        if (RunWaitsForUser())   // unattended: the read-me is written, nobody is there to read it
            ViewWithNotepad(row->target);
        return ROW_DONE;
    case KIND_QUEUE:
        return ExtractPayload(row, 0, output);
    case KIND_REBUILD:
        RebuildGameArchive(row);
        return ROW_DONE;
    case KIND_REGISTRY:   // recorded with the rows after it, by the walk
        return ROW_DONE;
    case KIND_NOTHING:
        return ROW_DONE;
    case KIND_INVALID:
        break;
    }
    NoteRunFailure(OUTCOME_DAMAGED_DATA);
    ShowBox(BOX_ERROR, "Invalid Process Action!");
    return ROW_FAILED;
}

// The registry rows that follow one another and name one key are recorded to be written in one flushed
// step of the commit. Returns the last row recorded.
static const ProcessAction* PrepareRegistryRun(const ProcessAction* first)
{
    enum { RUN_MAX = 16 };
    const ProcessAction* rows[RUN_MAX];
    int count = 0;
    const ProcessAction* row = first;
    for (; row->flags != PA_END && count < RUN_MAX; row++) {
        if (count > 0 && !VersionIsNewer(row->gateVersion, gUpdate.currentVersion))
            continue;
        if (RowKindOf(row->flags) != KIND_REGISTRY || row->resourceOrRoot != first->resourceOrRoot
            || strcmp(row->target, first->target) != 0)
            break;
        rows[count++] = row;
    }
    PrepareRegistryRows(rows, count);
    return rows[count - 1];
}

int ActionsApply(ProcessActionTable table)
{
    for (const ProcessAction* row = table; row->flags != PA_END; row++)
        if (VersionIsNewer(row->gateVersion, gUpdate.currentVersion))
            return 1;
    return 0;
}

// Rows prepare; nothing of the release changes until every row before the first that needs the new release
// in place (the read-me's view row, or the table's end) has succeeded, and then the commit makes every
// change in one short step.
int RunProcessActions(ProcessActionTable table)
{
    TransientFile* previous = NULL;
    for (const ProcessAction* row = table; row->flags != PA_END; row++) {
        if (!VersionIsNewer(row->gateVersion, gUpdate.currentVersion))
            continue;
        KeepWindowAnswering();
        RowKind kind = RowKindOf(row->flags);
        // A payload row waits for the previous file's flush itself; every other row waits first.
        if (kind != KIND_EXTRACT && kind != KIND_QUEUE)
            SettlePrevious(&previous);
        if (kind == KIND_VIEW)   // the read-me shows the new release: whatever is prepared goes in place first
            CommitPreparedRelease();
        RowOutput output;
        memset(&output, 0, sizeof output);
        output.previous = previous;
        output.queued = kind == KIND_QUEUE;
        if (!RunRow(row, kind, &output)) {
            AbandonPreparedRelease();
            return 0;
        }
        previous = output.previous;
        if (output.sealed) {
            PreparedKind prepared = kind != KIND_QUEUE && IsVersionMark(row->target) ? PREPARED_MARK : PREPARED_OUTPUT;
            const OutputFile* file = PrepareFile(&output.file, prepared);
            // A queued file is merged from its prepared bytes: its path, made once by its row, goes with it.
            if (kind == KIND_QUEUE)
                FileProcessListPushPrepared(file->targetPath, file->partial);
            else
                previous = file->partial;
        }
        if (kind == KIND_REGISTRY)
            row = PrepareRegistryRun(row);
    }
    SettlePrevious(&previous);
    CommitPreparedRelease();   // nothing when the view row has committed everything already
    PaintLogNow();
    return 1;
}
