#pragma once
// The headless start leaves the Imperium out of play, without its citadel or its colours: a map test
// shows them as a mission with the Imperium has them, the ground round its citadel once explored
// (the fog of war is on).
#include "objects/Citadel.h"
#include "tank/ExploredMap.h"
#include "world/PlayerBase.h"

constexpr float kExploredAroundImperium = 15000.0f;

// True when the citadel was handed to the Imperium, for the test to take it back after.
inline bool ShowTheImperiumOnTheMap(Citadel* imperial) {
    const bool handed = !imperial->m_owner;
    if (handed) {
        imperial->m_owner = gPlayerTable[kSideImperium];
        gPlayerTable[kSideImperium]->SetColour(kSideImperium);
    }
    RevealExploredMap(imperial->m_centre[0], imperial->m_centre[2], kExploredAroundImperium);
    return handed;
}
