#include "world/TickLoop.h"

#include "platform/clock/Clock.h"

uint32_t gMissionStartTime = 0;
int32_t gCurrentTick = 0;
int32_t gFrameTick = 0;
int32_t gAllowedTick = 0;
float gTickAdvanceSmoothed = 0.0f;
float gTickLagSmoothed = 0.0f;

int32_t WallClockTick() {
    return static_cast<int32_t>((plat::NowMs() - gMissionStartTime) >> kTickShift);
}
