#pragma once
#include <cstdint>

class BasicObject;

// A unit's eye point: its position raised by the height of its centre.
void EyePoint(const BasicObject* object, float* out);
// 1 when the terrain leaves the line between the two eye points clear.
int32_t Sees(const BasicObject* from, const BasicObject* to);
// 1 when the terrain leaves the line from a point to the object's eye point clear.
int32_t PointSees(const float* point, const BasicObject* to);
// How many of those terrain tests were made: a measure for the benchmarks, in no checksum.
extern int64_t gSightTests;
// Truncation toward zero; values off the int range (never a world quantity) give 0.
int32_t TruncateToInt(float v);
// The shared table's value times n, truncated: the Parts' "trunc(r x n)" with a float n.
int32_t ScaledDraw(float n);
