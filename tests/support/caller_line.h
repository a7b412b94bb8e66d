// Assertion helpers that report the caller's line. A check inside a helper fails at the helper's own
// line; each helper is therefore called through a macro that first records the line of the call, so
// that a failure points at the test row that made it.
#ifndef TIDEWAR_TESTS_CALLER_LINE_H
#define TIDEWAR_TESTS_CALLER_LINE_H

#include <gtest/gtest.h>

// Runs the helper call with the caller's file and line in every failure it reports.
#define AT_CALLER(call)                   \
    do {                                  \
        SCOPED_TRACE("called from here"); \
        call;                             \
    } while (0)

#endif
