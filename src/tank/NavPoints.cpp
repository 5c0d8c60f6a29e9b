/*
 * Starts every navigation point empty and empties them again at map set-up.
 */
#include "tank/NavPoints.h"

float gNavPoints[kNavPointCount][2] = {
    {-1.0f, -1.0f}, {-1.0f, -1.0f}, {-1.0f, -1.0f}, {-1.0f, -1.0f}, {-1.0f, -1.0f}};

void ClearNavPoints() {
    for (float* point : gNavPoints) point[0] = -1.0f, point[1] = -1.0f;
}
