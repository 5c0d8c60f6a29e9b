#pragma once
// What the units keep for one mission outside their objects, in one record: the bombers' flying
// layer and the local clocks of the spoken reports and the towers'
// sounds. Only the layer is shared state; the rest changes only what this machine plays. A mission
// starts with a fresh record, so a second mission in one run sounds and plays as the first.
#include <cstdint>

#include "units/UnitClassRange.h"
#include "world/PlayerBase.h"

class Citadel;

constexpr int32_t kNoAlarmYet = -100000;

// The towers' turning sound, shared by every tower: its channel, direction and last tick.
struct TowerTurningSound {
    int32_t lastTick = 0;
    int32_t channel = -1;
    bool left = false;
};

struct UnitsMissionState {
    float bomberLayer = kFirstBomberLayer; // the height the next bomber placed flies at
    // The last tick each of the bombers' lines was spoken.
    int32_t lastArrivalReport = 0, lastBombsAwayReport = 0, lastShotAtReport = 0, lastLostReport = 0;
    TowerTurningSound turning;
    int32_t alarmTick = kNoAlarmYet; // the last tower alarm and its citadel
    const Citadel* alarmCitadel = nullptr;
    int32_t lastArrivalTick[kSideCount] = {}; // each side's last tank to enter play, for its arrival line
};

extern UnitsMissionState gUnitsMission;

// A fresh record, and the path finders emptied of the last mission's searches.
void ResetUnitsMissionState();
