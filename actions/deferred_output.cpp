#include "deferred_output.h"
#include "archive_merge.h"
#include "files.h"
#include "game_files.h"
#include "game_folder_check.h"

void DeferOutputFile(DeferredOutput* deferred, const OutputFile* sealed, const char* queuedAs)
{
    CommitDeferredOutput(deferred);
    deferred->file = *sealed;
    deferred->pending = 1;
    deferred->queuedAs = queuedAs;
}

void CommitDeferredOutput(DeferredOutput* deferred)
{
    if (!deferred->pending)
        return;
    deferred->pending = 0;
    // A queued file stays held from its name to its delete row, so that the rebuild merges the bytes its
    // row wrote and nothing put in their place.
    if (deferred->queuedAs != NULL)
        FileProcessListPushHeld(deferred->queuedAs, KeepHeldFile(CommitOutputFileHeld(&deferred->file)));
    else
        CommitOutputFile(&deferred->file);
}

void CommitDeferredMark(DeferredOutput* deferred)
{
    if (!deferred->pending)
        return;
    // After a power cut the mark must not stand over files of the old release.
    RequireGameFolder();
    FlushFolderOf(deferred->file.targetPath);
    CommitDeferredOutput(deferred);
}

void AbandonDeferredOutput(DeferredOutput* deferred)
{
    if (!deferred->pending)
        return;
    deferred->pending = 0;
    AbandonOutputFile(&deferred->file);
}
