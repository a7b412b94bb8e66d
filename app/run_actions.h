// The hand-over from the update run to the action executor.
#ifndef TIDEWAR_APP_RUN_ACTIONS_H
#define TIDEWAR_APP_RUN_ACTIONS_H

// Carries out the action table of the installed edition; 0 when a row failed (its box already shown).
int RunEditionActions(int international);

#endif
