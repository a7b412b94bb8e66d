// An output file that is whole and sealed but waits for its name: the walk defers it, then commits it once
// every later row has succeeded, or abandons it when one fails.
#ifndef TIDEWAR_ACTIONS_DEFERRED_OUTPUT_H
#define TIDEWAR_ACTIONS_DEFERRED_OUTPUT_H

#include "output_file.h"

struct DeferredOutput {
    OutputFile file;
    int pending;   // a sealed file is held
};

// Takes over a sealed output file; 0, leaving it with the caller, when one is already held.
int DeferOutputFile(DeferredOutput* deferred, const OutputFile* sealed);

// Gives the held file its target's name (as CommitOutputFile does); nothing when none is held.
void CommitDeferredOutput(DeferredOutput* deferred);

// Removes the held file, the target staying as it was; nothing when none is held.
void AbandonDeferredOutput(DeferredOutput* deferred);

#endif
