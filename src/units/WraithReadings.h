#pragma once
#include <cstdint>

class BasicObject;

// What the units read of a Wraith (kind 32) from its last pose step: its speed over the ground in that
// tick, and whether that tick's move or (signed) turn was fast enough to crush a soldier.
// Any other object reads as standing.
float WraithSpeed(const BasicObject* wraith);
int32_t WraithMovedFast(const BasicObject* wraith);
