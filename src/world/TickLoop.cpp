/*
 * Holds the tick counters and converts time to ticks, one tick being 2 to the power kTickShift
 * milliseconds.
 */
#include "world/TickLoop.h"

#include <algorithm>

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

int32_t SecondsToTicks(int32_t seconds) {
    // The 64-bit product cannot overflow; the clamp precedes narrowing.
    const int64_t ticks = (static_cast<int64_t>(seconds) * 1000) >> kTickShift;
    return static_cast<int32_t>(std::clamp<int64_t>(ticks, INT32_MIN, INT32_MAX));
}
