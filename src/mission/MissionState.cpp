/*
 * Resets the per-mission state in a fixed order: render and world first, then objects, units and
 * tank, the mission loop last.
 */
#include "mission/MissionState.h"

#include "mission/MissionLoop.h"
#include "objects/MissionState.h"
#include "render/MissionState.h"
#include "tank/MissionState.h"
#include "units/MissionState.h"
#include "world/MissionState.h"

void ResetMissionState() {
    ResetRenderMissionState();
    ResetWorldMissionState();
    ResetObjectsMissionState();
    ResetUnitsMissionState();
    ResetTankMissionState();
    ResetMissionLoopState();
}
