#pragma once
#include <cstdint>

// Random points for spawning and scattering, drawn from the shared random table in a fixed order
// (one table value per draw), so every machine picks the same points.

// A point at distance r round (x, z) inside the world; 0 after three tries outside it.
int32_t RandomPointOnCircle(float x, float z, float r, float* outX, float* outZ);
// A point on the circle of radius r round (x, z), at a whole z within the world.
void RandomPointNear(float x, float z, float r, float* outX, float* outZ);
// A point dist away from the origin, within spread of the heading; y is not written.
void RandomPointInArc(int32_t spread, int32_t heading, float dist, const float* origin, float* out);
// The same from the C library's generator, for effects seen only on this machine.
void RandomPointInArcLocal(int32_t spread, int32_t heading, float dist, const float* origin, float* out);
