#include "run_actions.h"

// The action tables and their executor are not part of this build yet: no row to carry out.
int RunEditionActions(int international)
{
    (void)international;
    return 1;
}
