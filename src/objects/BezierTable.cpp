/*
 * Fills the shared table of curve weights, which is all zero until InitBezierTable has run.
 */
#include "objects/BezierTable.h"

float gBezierWeights[kBezierRows][4];

void InitBezierTable() {
    for (int i = 0; i < kBezierRows; ++i) {
        // Row 4 has t = 0.5 and holds 0.125, 0.375, 0.375, 0.125; each row adds up to 1.
        const float t = static_cast<float>(i) * 0.125f;
        const float u = 1.0f - t;
        gBezierWeights[i][0] = u * u * u;
        gBezierWeights[i][1] = 3.0f * t * u * u;
        gBezierWeights[i][2] = 3.0f * t * t * u;
        gBezierWeights[i][3] = t * t * t;
    }
}
