// Stand-in of window_queue.h for host tests: there is no window; the checks are only counted (they are no
// calls of twin.h's count, so a fault sweep's numbering does not depend on them).
#include "window_queue.h"
#include "twin_inside.h"

static uint64_t sChecks;

void SetAnsweringWindow(void*) {}

void KeepWindowAnswering(void)
{
    sChecks++;
}

uint64_t TwinWindowChecks(void)
{
    return sChecks;
}
