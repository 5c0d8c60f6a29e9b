/*
 * Replaces the mission record with its defaults, then clears both path finders.
 */
#include "units/MissionState.h"

#include "units/AStarPathFinder.h"
#include "units/GridPathFinder.h"

UnitsMissionState gUnitsMission;

void ResetUnitsMissionState() {
    gUnitsMission = UnitsMissionState{};
    gGridPathFinder.Clear();
    gAStarPathFinder.Clear();
}
