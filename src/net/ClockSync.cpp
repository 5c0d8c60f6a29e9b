#include "net/ClockSync.h"

#include "platform/clock/Clock.h"
#include "world/TickLoop.h"

uint32_t gStartDelay = 0;

// Stand-in: built with the network session. No peers to agree with: start now.
int32_t HostClockSync() {
    gMissionStartTime = plat::NowMs();
    gStartDelay = 0;
    return 1;
}

// Stand-in: built with the network session.
int32_t ClientClockSync() {
    return HostClockSync();
}
