/*
 * Chooses the action table, international for any nonzero argument, and passes on the executor's
 * result.
 */
#include "run_actions.h"
#include "executor.h"

int RunEditionActions(int international)
{
    return RunProcessActions(international ? kInternationalActionTable : kUsActionTable);
}
