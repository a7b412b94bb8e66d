// The values a run leaves under the publisher's key: the version values of the registry rows and, beside
// them, the detection value a management tool tests ("UpdateLevel", REG_SZ "1.3.3"), which says that
// this update has nothing left to do on the machine.
#ifndef TIDEWAR_ACTIONS_PUBLISHER_VALUES_H
#define TIDEWAR_ACTIONS_PUBLISHER_VALUES_H

#include "process_action.h"
#include "registry.h"

// Whether the row stores a registry value, and the predefined root key of its value.
int IsRegistryRow(const ProcessAction* row);
RegistryRoot RowRegistryRoot(const ProcessAction* registryRow);

// The detection value's name.
extern const char kDetectionValueName[];

// Writes the registry rows' values (count rows, all of one key) into their key, flushed once.
void WriteRegistryRows(const ProcessAction* const* rows, int count);

// The detection value, flushed, into the key of the registry row: written only once the new executable has
// its name, so that a management tool never counts a machine done whose update a crash cut short.
void WriteDetectionValue(const ProcessAction* registryRow);

// A run that leaves nothing for this update to do (a release the gates call done or installed, or an update
// whose executable is in place): the detection value, into the key the table's registry rows name.
void MarkUpdateDone(ProcessActionTable table);

#endif
