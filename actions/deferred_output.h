// An output file that is whole and sealed but waits for its name: the walk defers it, then commits it once
// later work has been done (the next row's writing for most files, every later row for the version mark),
// or abandons it when a row fails.
#ifndef TIDEWAR_ACTIONS_DEFERRED_OUTPUT_H
#define TIDEWAR_ACTIONS_DEFERRED_OUTPUT_H

#include "output_file.h"

struct DeferredOutput {
    OutputFile file;
    int pending;            // a sealed file is held
    const char* queuedAs;   // a queued file: queued under this name once it has its name, and held from then
};

// Takes over a sealed output file, first putting in place the one it held (when it held one). A queued
// file is given as queuedAs (else null).
void DeferOutputFile(DeferredOutput* deferred, const OutputFile* sealed, const char* queuedAs);

// Gives the held file its target's name (as CommitOutputFile does); a queued file then stays held until
// its delete row and is queued for the rebuild. Nothing when none is held.
void CommitDeferredOutput(DeferredOutput* deferred);

// Commits the version mark: every rename and delete of the rows before it reaches the disk first.
void CommitDeferredMark(DeferredOutput* deferred);

// Removes the held file, the target staying as it was; nothing when none is held.
void AbandonDeferredOutput(DeferredOutput* deferred);

#endif
