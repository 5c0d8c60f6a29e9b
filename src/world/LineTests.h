#pragma once
#include <cstdint>

// Straight lines over the ground: paths against the blocked cells, sight lines and rays against
// the terrain. They decide unit behaviour, so their arithmetic is the same on every machine.

// Where the latest terrain line-of-sight test was blocked; (-1, -1, -1) when it was not.
// Overwritten by every test: read it straight after your own.
extern float gLastRayHit[3];

// 1 when the straight line between the points crosses no blocked cell.
int32_t IsStraightPathClear(const float* p0, const float* p1);
// 1 when the terrain does not block the segment; 0 too for points more than 18000 apart in x or z.
int32_t HasTerrainLineOfSight(const float* p0, const float* p1);
// 1 when the terrain blocks the 12000-unit ray; out is the blocked point (or -1s).
int32_t CastAimRay(const float* p, int32_t pitch, int32_t yaw, float* out);
// 1 when the ray meets the ground within the distance; out is where (or -1s). Negative pitch looks up.
int32_t CastRayToDistance(const float* p, int32_t pitch, int32_t yaw, float distance, float* out);
