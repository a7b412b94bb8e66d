// Carries out one action table: each row whose gate is newer than the installed release, in order.
#ifndef TIDEWAR_ACTIONS_EXECUTOR_H
#define TIDEWAR_ACTIONS_EXECUTOR_H

#include "process_action.h"

// 1 when the walk reached the terminator; 0 when a row failed after showing its own box. Failures of
// the archive code and of output files end the process inside the walk.
int RunProcessActions(ProcessActionTable table);

// 1 when some row of the table applies to the installed release.
int ActionsApply(ProcessActionTable table);

#endif
