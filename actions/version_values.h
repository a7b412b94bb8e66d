// The registry rows' values on a machine where the release this update makes is already in place: the
// executable takes its name only after every registry row has been written and flushed, yet a server that
// dies then (a power cut under Wine, whose flush saves nothing) can lose them.
#ifndef TIDEWAR_ACTIONS_VERSION_VALUES_H
#define TIDEWAR_ACTIONS_VERSION_VALUES_H

#include "process_action.h"

// Reads back every registry row's value of the table; when one is missing or different, writes the rows
// again (they give the same values whenever repeated), flushed, with the detection value, and returns 1
// once they are there (a key that is not there takes none, from the rows either).
// Otherwise writes the detection value alone (MarkUpdateDone) and returns 0.
int RestoreVersionValues(ProcessActionTable table);

#endif
