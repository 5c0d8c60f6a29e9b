#pragma once
#include <cstdint>

class BasicObject;

// A Wraith's last shared pose step: how far it moved and turned in that tick, from its state record
// or from the prediction every machine runs between records. The Wraith (tank/Wraith) is built on it.
struct WraithPoseStep {
    float m_stateDelta[3] = {0.0f, 0.0f, 0.0f};
    int16_t m_stateDeltaYaw = 0;
};

// What the units read of a Wraith (kind 32) from its last pose step: its speed over the ground in that
// tick, and whether that tick's move or (signed) turn was fast enough to crush a soldier.
// Any other object reads as standing.
float WraithSpeed(const BasicObject* wraith);
int32_t WraithMovedFast(const BasicObject* wraith);
