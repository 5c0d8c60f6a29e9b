/*
 * Zeroes the mission's clock, tick limits and smoothed network timings.
 */
#include "world/MissionState.h"

#include "world/TickLoop.h"

void ResetWorldMissionState() {
    gMissionStartTime = 0;
    gCurrentTick = 0;
    gFrameTick = 0;
    gAllowedTick = 0;
    gTickAdvanceSmoothed = 0.0f;
    gTickLagSmoothed = 0.0f;
}
