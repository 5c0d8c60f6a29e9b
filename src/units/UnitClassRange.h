#pragma once

// The bombers' flying layers: each bomber placed takes the current layer height and raises it by a
// step, each one removed lowers it again, never below the first; so bombers placed together fly apart.
// Every mission starts at the first layer (units/MissionState.h).
constexpr float kFirstBomberLayer = 3500.0f;
constexpr float kBomberLayerStep = 200.0f;

// The layer height for a bomber being placed; the next one flies a step higher.
float TakeBomberLayer();
// A bomber left: the layer height one step lower, not below the first.
void ReleaseBomberLayer();
// The layer height the next bomber placed takes.
float NextBomberLayer();
