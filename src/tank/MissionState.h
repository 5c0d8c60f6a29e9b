#pragma once
// What the Wraith and its HUD keep for one mission. Most of it sits with its owners, each with its own
// reset: the keys' modifiers, choices and cheats (GameMode), the centre box (CenterMessage), the chat
// line, the target lock (HudTarget) and the power shares (HudSetUp). What has no owner record sits
// here. ResetTankMissionState puts all of it back before each mission, so a second mission in one run
// plays and looks as the first.
#include <cstdint>

constexpr int32_t kFirstHitJolt = 10;

struct TankMissionState {
    int32_t hitJolt = kFirstHitJolt; // the local Wraith's lean on its next hit; changes sign each hit
};

extern TankMissionState gTankMission;

void ResetTankMissionState();
