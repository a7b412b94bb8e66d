// Carries out one action table: each row whose gate is newer than the installed release, in order.
#ifndef TIDEWAR_ACTIONS_EXECUTOR_H
#define TIDEWAR_ACTIONS_EXECUTOR_H

#include "process_action.h"

// 1 when the walk reached the terminator; 0 when a row failed after showing its own box. Failures of
// the archive code and of output files end the process inside the walk.
int RunProcessActions(ProcessActionTable table);

// Deletes a file of the game directory; the outcome is not examined.
void DeleteGameFile(const char* fileName);

// Shows a file of the game directory in Notepad and returns when Notepad has ended.
void ViewWithNotepad(const char* fileName);

#endif
