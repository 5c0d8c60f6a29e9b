#pragma once
#include <cstdint>

#include "world/CollisionSphere.h"

// out = a + (b - a) x ra / (ra + rb): where two touching spheres meet.
void LerpPoint(float* out, const float* a, float ra, const float* b, float rb);
void SubtractVector(float* out, const float* a, const float* b);
float DistanceSquared(const float* a, const float* b);

// An object as the sphere tests see it: a centre and bounding radius, and optionally sphere
// centres (three floats each) with the prototype's radii.
struct CollisionShape {
    const float* position;
    float radius;
    const float* centres;
    const CollisionSphere* spheres;
    int16_t count;
};

// 1 and the contact point when the shapes touch (a distance equal to the sum of radii touches).
int32_t ShapesTouch(const CollisionShape& a, const CollisionShape& b, float* contact);
