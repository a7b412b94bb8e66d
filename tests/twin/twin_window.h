// Host builds only: how often the walk and the rebuild checked on the window (window_queue.h), so that a
// test can tell a long loop that never does. Defined by window_queue.cpp.
#ifndef TIDEWAR_TESTS_TWIN_TWIN_WINDOW_H
#define TIDEWAR_TESTS_TWIN_TWIN_WINDOW_H

#include <stdint.h>

// Checks made since the process started.
uint64_t TwinWindowChecks(void);

#endif
