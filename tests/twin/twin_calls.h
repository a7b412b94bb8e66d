// Host builds only: the POSIX twin counts every call made to it and can be told to make one of them fail, or
// to end the process there as a kill would, so that a test can try a fault at every call of a whole run.
// Defined by twin_calls.cpp; each twin routine asks TwinCallFails first.
#ifndef TIDEWAR_TESTS_TWIN_TWIN_CALLS_H
#define TIDEWAR_TESTS_TWIN_TWIN_CALLS_H

#include <stdint.h>

// What a call does; only the kinds after TWIN_CALL_OTHER can be made to fail.
enum TwinCallKind {
    TWIN_CALL_OTHER,   // searches, opens, reads, creates, hashes, boxes and the like: counted, never failed
    TWIN_CALL_WRITE,
    TWIN_CALL_FLUSH,
    TWIN_CALL_SIZE,
    TWIN_CALL_RENAME,
    TWIN_CALL_DELETE,
    TWIN_CALL_REGISTRY_WRITE,
    TWIN_CALL_KINDS
};

enum TwinFaultMode {
    TWIN_FAULT_NONE,
    TWIN_FAULT_ONCE,           // the planned call fails, the ones after it do not
    TWIN_FAULT_FROM_THEN_ON,   // the planned call and every failable one after it fail
    TWIN_FAULT_END_PROCESS     // the process ends at the planned call, before it is carried out
};

// Counts calls from 0 again and plans a fault at call number `call` (counted from 1).
void TwinPlanFault(TwinFaultMode mode, uint64_t call);

// Calls counted since the last plan (or the process start).
uint64_t TwinCallCount(void);

// The kind of each counted call, in order, when recording was asked for (null otherwise); kinds[i] is
// call i + 1. Recording is for the reference run that a sweep then tries call by call.
void TwinRecordCallKinds(unsigned char* kinds, uint64_t room);

// Counts one call of this kind; 1 when the plan makes it fail. At a planned end, does what the system does
// when a process is killed (its transient files go) and ends the process with SIGKILL.
int TwinCallFails(TwinCallKind kind);

#endif
