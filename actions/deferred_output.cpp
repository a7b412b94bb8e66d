#include "deferred_output.h"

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
    CommitOutputFile(&deferred->file);
}

void AbandonDeferredOutput(DeferredOutput* deferred)
{
    if (!deferred->pending)
        return;
    deferred->pending = 0;
    AbandonOutputFile(&deferred->file);
}
