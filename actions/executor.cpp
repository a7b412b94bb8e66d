// The walk over an action table and the handlers of its row kinds.
#include "executor.h"
#include "game_files.h"
#include "archive_merge.h"
#include "output_file.h"
#include "path_split.h"
#include "payload_blob.h"
#include "payload_digest.h"
#include "payload_decoder.h"
#include "registry.h"
#include "update.h"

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
    PayloadHashAdd(&row->hash, bytes, count);
    return WriteOutputFile(row->output, bytes, count);
}

// The new game executable is the release's mark: the next run identifies the release by its size. It is
// written and checked at its row, but takes its name only once every later row has succeeded, so that a
// run that fails or is ended anywhere leaves the old release in place and a rerun does every row again.
static OutputFile sVersionMark;
static int sVersionMarkPending;

static int IsVersionMark(const char* target)
{
    const char* gameFile = PathBaseName(gUpdate.gameFileName);
    return gameFile[0] != '\0' && strcasecmp(PathBaseName(target), gameFile) == 0;
}

static void CommitVersionMark(void)
{
    if (!sVersionMarkPending)
        return;
    sVersionMarkPending = 0;
    CommitOutputFile(&sVersionMark);
}

static void AbandonVersionMark(void)
{
    if (!sVersionMarkPending)
        return;
    sVersionMarkPending = 0;
    AbandonOutputFile(&sVersionMark);
}

// The box of a row whose file was not written: the target is still the old file.
static int FailRow(const char* target, int damaged)
{
    if (damaged)
        ShowBox(BOX_ERROR, "The update data for %s is damaged!\n%s was not changed.", target, target);
    else
        ShowBox(BOX_ERROR, "Can't write %s! The disk may be full.\n%s was not changed.", target, target);
    return ROW_FAILED;
}

// Writes payload resourceOrRoot into the file target; decoding it when the row says so. The file takes the
// target's name only when its bytes are exactly the payload's recorded ones and have reached the disk.
static int ExtractPayload(const ProcessAction* row, int decode)
{
    PayloadBlob* blob = LoadPayload(gUpdate.instance, row->resourceOrRoot);
    if (blob == NULL) {
        ShowBox(BOX_ERROR, "Can't alloc Resource!\n");
        return ROW_FAILED;
    }
    OutputFile output;
    OpenOutputFile(row->target, &output);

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

    if (damaged || !written) {
        AbandonOutputFile(&output);
        return FailRow(row->target, damaged);
    }
    if (!SealOutputFile(&output, sink.hash.bytes))
        return FailRow(row->target, 0);
    if (IsVersionMark(row->target) && !sVersionMarkPending) {
        sVersionMark = output;
        sVersionMarkPending = 1;
    } else {
        CommitOutputFile(&output);
    }
    return ROW_DONE;
}

static void RebuildGameArchive(const ProcessAction* row)
{
    LogPrintf("Rebuilding: %s\n", row->target);
    SetRebuildTarget(row->target);
    RebuildArchive();
    LogPrintf("Rebuilding compleate.\n");
}

// The value is stored as REG_BINARY with its terminating zero; a key that cannot be opened skips the row.
static void WriteRegistryValue(const ProcessAction* row)
{
    WriteRegistryBinary((RegistryRoot)(uintptr_t)row->resourceOrRoot, row->target, row->valueName, row->data,
                        (uint32_t)strlen(row->data) + 1);
}

// The first test that holds decides the handler; bits of the groups tested later are not looked at.
static int DispatchRow(const ProcessAction* row)
{
    uint32_t flags = row->flags;
    if (flags & PA_FILE_MASK) {
        if (flags & PA_DELETE) {
            DeleteGameFile(row->target);
            LogPrintf("Deleting %s\n", row->target);
        } else if (flags & PA_EXTRACT) {
            return ExtractPayload(row, (flags & PA_COMPRESSED) != 0);
        } else if (flags & PA_VIEW) {
            CommitVersionMark();   // every file, archive and registry row before the read-me has succeeded
            ViewWithNotepad(row->target);
        }
        return ROW_DONE;
    }
    if (flags & PA_ARCHIVE_MASK) {
        if (flags & PA_QUEUE) {
            if (!ExtractPayload(row, 0))
                return ROW_FAILED;
            FileProcessListPush(row->target);
        } else if (flags & PA_REBUILD) {
            RebuildGameArchive(row);
        }
        return ROW_DONE;
    }
    if (flags & PA_REGISTRY_MASK) {
        if (flags & PA_REGISTRY)
            WriteRegistryValue(row);
        return ROW_DONE;
    }
    ShowBox(BOX_ERROR, "Invalid Process Action!");
    return ROW_FAILED;
}

int RunProcessActions(ProcessActionTable table)
{
    for (const ProcessAction* row = table; row->flags != PA_END; row++) {
        if (!VersionIsNewer(row->gateVersion, gUpdate.currentVersion))
            continue;
        if (!DispatchRow(row)) {
            AbandonVersionMark();
            return 0;
        }
    }
    CommitVersionMark();
    return 1;
}
