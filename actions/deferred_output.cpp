#include "deferred_output.h"
#include "files.h"

int DeferOutputFile(DeferredOutput* deferred, const OutputFile* sealed)
{
    if (deferred->pending)
        return 0;
    deferred->file = *sealed;
    deferred->pending = 1;
    return 1;
}

void CommitDeferredOutput(DeferredOutput* deferred)
{
    if (!deferred->pending)
        return;
    deferred->pending = 0;
    // Every rename and delete of the rows before it reaches the disk before the mark takes its name: after a
    // power cut the mark must not stand over files of the old release.
    FlushFolderOf(deferred->file.targetPath);
    CommitOutputFile(&deferred->file);
}

void AbandonDeferredOutput(DeferredOutput* deferred)
{
    if (!deferred->pending)
        return;
    deferred->pending = 0;
    AbandonOutputFile(&deferred->file);
}
