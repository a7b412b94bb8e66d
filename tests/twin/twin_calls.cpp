// The host twin's call count and its planned fault (twin.h), for host tests.
#include "twin_inside.h"

#include <signal.h>
#include <unistd.h>

static TwinFaultMode sMode;
static uint64_t sPlannedCall;
static uint64_t sCalls;
static unsigned char* sKinds;
static uint64_t sKindsRoom;

void TwinPlanFault(TwinFaultMode mode, uint64_t call)
{
    sMode = mode;
    sPlannedCall = call;
    sCalls = 0;
}

uint64_t TwinCallCount(void)
{
    return sCalls;
}

void TwinRecordCallKinds(unsigned char* kinds, uint64_t room)
{
    sKinds = kinds;
    sKindsRoom = room;
}

int TwinCallFails(TwinCallKind kind)
{
    sCalls++;
    if (sKinds != nullptr && sCalls <= sKindsRoom)
        sKinds[sCalls - 1] = (unsigned char)kind;
    if (sMode == TWIN_FAULT_NONE || sCalls < sPlannedCall)
        return 0;
    if (sMode == TWIN_FAULT_END_PROCESS) {
        if (sCalls != sPlannedCall)
            return 0;
        // A killed process's files marked for removal go with it; nothing else of it runs.
        RemoveOpenTransientFiles();
        kill(getpid(), SIGKILL);
        _exit(137);
    }
    if (kind == TWIN_CALL_OTHER)
        return 0;
    return sMode == TWIN_FAULT_FROM_THEN_ON || sCalls == sPlannedCall;
}
