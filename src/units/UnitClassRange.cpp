/*
 * Keeps one running height in the mission state: three takes from 3500 give 3500, 3700 and 3900,
 * and one release then makes 3900 next.
 */
#include "units/UnitClassRange.h"

#include "units/MissionState.h"

float TakeBomberLayer() {
    const float layer = gUnitsMission.bomberLayer;
    gUnitsMission.bomberLayer += kBomberLayerStep;
    return layer;
}

void ReleaseBomberLayer() {
    float& layer = gUnitsMission.bomberLayer;
    layer -= kBomberLayerStep;
    if (layer < kFirstBomberLayer) layer = kFirstBomberLayer;
}

float NextBomberLayer() {
    return gUnitsMission.bomberLayer;
}
