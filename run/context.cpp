/*
 * Holds the run's state, zeroed before the program's code starts.
 */
#include "context.h"

UpdateContext gUpdate;
