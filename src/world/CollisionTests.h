#pragma once
#include <cstdint>

#include "render/CollisionSphere.h"

// out = a + (b - a) x ra / (ra + rb): where two touching spheres meet.
inline void LerpPoint(float* out, const float* a, float ra, const float* b, float rb) {
    const float t = ra / (ra + rb);
    for (int i = 0; i < 3; ++i) out[i] = a[i] + (b[i] - a[i]) * t;
}

inline void SubtractVector(float* out, const float* a, const float* b) {
    for (int i = 0; i < 3; ++i) out[i] = a[i] - b[i];
}

inline float DistanceSquared(const float* a, const float* b) {
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

// An object as the sphere tests see it: a centre and bounding radius, and optionally sphere
// centres (three floats each) with the prototype's radii.
struct CollisionShape {
    const float* position;
    float radius;
    const float* centres;
    const CollisionSphere* spheres;
    int16_t count;
};

int32_t SpheresTouch(const CollisionShape& a, const CollisionShape& b, float* contact);

// 1 and the contact point when the shapes touch (a distance equal to the sum of radii touches).
// The bounding spheres are tested first, so most pairs cost one distance.
inline int32_t ShapesTouch(const CollisionShape& a, const CollisionShape& b, float* contact) {
    const float reach = a.radius + b.radius;
    if (DistanceSquared(a.position, b.position) > reach * reach) return 0;
    return SpheresTouch(a, b, contact);
}
