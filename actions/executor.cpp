// The walk over an action table and the handlers of its row kinds.
#include "executor.h"
#include "archive.h"
#include "output_file.h"
#include "payload_blob.h"
#include "payload_decoder.h"
#include "update.h"

#include <stdio.h>
#include <string.h>

enum RowResult { ROW_DONE = 1, ROW_FAILED = 0 };

static void ShowError(const char* text)
{
    MessageBoxA(gUpdate.mainWindow, text, kBoxCaption, MB_ICONERROR);
}

// Writes payload resourceOrRoot into the file target; decoding it when the row says so.
static int ExtractPayload(const ProcessAction* row, int decode)
{
    PayloadBlob* blob = LoadPayload(gUpdate.instance, row->resourceOrRoot);
    if (blob == NULL) {
        ShowError("Can't alloc Resource!\n");
        return ROW_FAILED;
    }
    OutputFile output;
    OpenOutputFile(row->target, &output);

    int written;
    if (decode) {
        LogPrintf("Decompressing %s\n", row->target);
        written = DecompressPayload(blob->bytes, blob->length, output.stream);
    } else {
        LogPrintf("Copying %s\n", row->target);
        written = blob->length == 0 || fwrite(blob->bytes, blob->length, 1, output.stream) == 1;
    }
    int damaged = decode && !written && PayloadFailure() != PD_FAIL_WRITE;
    FreePayloadBlob(blob);

    if (written)
        written = CommitOutputFile(&output);
    else
        AbandonOutputFile(&output);
    if (!written) {
        char text[512];
        if (damaged)
            snprintf(text, sizeof text, "The update data for %s is damaged!\n%s was not changed.", row->target,
                     row->target);
        else
            snprintf(text, sizeof text, "Can't write %s! The disk may be full.\n%s was not changed.", row->target,
                     row->target);
        ShowError(text);
        return ROW_FAILED;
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
    HKEY key;
    if (RegOpenKeyExA((HKEY)(ULONG_PTR)row->resourceOrRoot, row->target, 0, KEY_WRITE, &key) != ERROR_SUCCESS)
        return;
    RegSetValueExA(key, row->valueName, 0, REG_BINARY, (const BYTE*)row->data, (DWORD)strlen(row->data) + 1);
    RegCloseKey(key);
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
    ShowError("Invalid Process Action!");
    return ROW_FAILED;
}

int RunProcessActions(ProcessActionTable table)
{
    for (const ProcessAction* row = table; row->flags != PA_END; row++) {
        if (!VersionIsNewer(row->gateVersion, gUpdate.currentVersion))
            continue;
        if (!DispatchRow(row))
            return 0;
    }
    return 1;
}
