#pragma once
#include <cstdint>

// Small helpers on 2048-unit angles and plane distances that units, weapons and the player share.
// They run inside the lock-step simulation, so their arithmetic is fixed.

// 1 when angle a lies on the shorter arc from b to c, the ends included.
int32_t IsAngleBetween(int16_t a, int16_t b, int16_t c);
// a2 moved on by half the shorter turn from a1 to a2.
int16_t AngleHalfway(int16_t a1, int16_t a2);
// The vector's 45-degree sector: 0, 256, ..., 1792; ties go to the diagonal sectors.
int32_t OctantHeading(float a, float b);
// The larger of the two differences plus half the smaller.
float ApproxDistance2D(float x1, float z1, float x2, float z2);
