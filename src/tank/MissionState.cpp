/*
 * Puts the mission's state back to its starting values, first the record here and then the owners'
 * parts.
 */
#include "tank/MissionState.h"

#include "tank/CenterMessage.h"
#include "tank/GameMode.h"
#include "tank/HudSetUp.h"
#include "tank/HudTarget.h"

TankMissionState gTankMission;

void ResetTankMissionState() {
    gTankMission = TankMissionState{};
    ResetHudInputState();
    ClearCenterMessage();
    ResetChat();
    ResetTargetLock();
    ResetPowerDistribution();
}
