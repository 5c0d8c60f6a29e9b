/*
 * Tests sight from eye point to eye point against terrain only, and truncates floats, random draws
 * included, to ints. Sees goes through PointSees, so each test counts once.
 */
#include "units/UnitSight.h"

#include "world/BasicObject.h"
#include "world/LineTests.h"
#include "world/RandomTable.h"

void EyePoint(const BasicObject* object, float* out) {
    out[0] = object->m_position[0];
    out[1] = object->m_position[1] + object->m_halfExtents[1];
    out[2] = object->m_position[2];
}

int32_t Sees(const BasicObject* from, const BasicObject* to) {
    float a[3];
    EyePoint(from, a);
    return PointSees(a, to);
}

int64_t gSightTests = 0;

int32_t PointSees(const float* point, const BasicObject* to) {
    ++gSightTests;
    float b[3];
    EyePoint(to, b);
    return HasTerrainLineOfSight(point, b);
}

int32_t TruncateToInt(float v) {
    // Casting a float beyond the int range is undefined, hence the test first; NaN fails both
    // comparisons and gives 0.
    return v > -2147483520.0f && v < 2147483520.0f ? static_cast<int32_t>(v) : 0;
}

int32_t ScaledDraw(float n) {
    return TruncateToInt(n * NextRandomValue());
}
