/*
 * Turns the offset from an object to a point into a yaw and a signed pitch.
 */
#include "units/AimAngles.h"

#include <cmath>

#include "world/BasicObject.h"
#include "world/WorldGrid.h"

void AimAnglesAt(int32_t* yaw, int32_t* pitch, const float* point, const BasicObject* object) {
    float fromY = object->m_position[1];
    if (object->m_flags & kFlagAimHeight) fromY += object->HeightOffset();
    const float dx = point[0] - object->m_position[0];
    const float dy = point[1] - fromY;
    float dz = point[2] - object->m_position[2];
    float s = std::sqrt(dx * dx + dz * dz);
    // Exact zeros are nudged so that AngleFromVector gets no zero second argument.
    if (dz == 0.0f) dz = 0.01f;
    if (s == 0.0f) s = 0.01f;
    *yaw = AngleFromVector(dx, dz) & 0x7ff;
    // Folds the turn around level: 100 becomes -100 (up), 2000 becomes 48 (down).
    const int32_t g = AngleFromVector(dy, s) & 0x7ff;
    *pitch = g <= 1024 ? -g : 2048 - g;
}
