/*
 * Solves the roll from the normal's sideways part, then the pitch from what is left once that roll
 * is taken out.
 */
#include "units/GroundTilt.h"

#include "frame/SineTable.h"
#include "world/Geometry.h"

float ClampArcSinArgument(float v) {
    if (v != v) return 0.0f;
    if (v > 1.0f) return 1.0f;
    if (v < -1.0f) return -1.0f;
    return v;
}

void GroundTiltAngles(const float* n, int32_t yaw, int32_t* roll, int32_t* pitch) {
    const float s = SinOf(yaw), c = CosOf(yaw);
    const float a = ClampArcSinArgument(s * n[2] - c * n[0]);
    *roll = ArcSinAngle(a);
    const float cosRoll = CosOf(*roll);
    // The second form serves when s is 0, where the first would divide by zero.
    const float q = s != 0.0f ? (n[0] + c * a) / (cosRoll * s) : (n[2] - s * a) / (cosRoll * c);
    *pitch = ArcSinAngle(ClampArcSinArgument(q));
}
