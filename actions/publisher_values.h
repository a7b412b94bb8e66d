// The values a run leaves under the publisher's key: the version values of the registry rows and, beside
// them, the detection value a management tool tests ("UpdateLevel", REG_SZ "1.3.3"), which says that
// this update has nothing left to do on the machine.
#ifndef TIDEWAR_ACTIONS_PUBLISHER_VALUES_H
#define TIDEWAR_ACTIONS_PUBLISHER_VALUES_H

#include "process_action.h"

// The detection value's name.
extern const char kDetectionValueName[];

// Writes the registry rows' values (count rows, all of one key) and the detection value into their key,
// flushed once, so that the detection value is on the disk exactly when the version values are.
void WriteRegistryRows(const ProcessAction* const* rows, int count);

// A run that leaves nothing for this update to do without writing registry rows (a release the gates
// call done or installed): the detection value alone, into the key the table's registry rows name.
void MarkUpdateDone(ProcessActionTable table);

#endif
