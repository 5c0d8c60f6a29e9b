#include "units/UnitClassRange.h"

namespace {
float gBomberLayer = kFirstBomberLayer;
} // namespace

void ResetUnitClassRange() {
    gBomberLayer = kFirstBomberLayer;
}

float TakeBomberLayer() {
    const float layer = gBomberLayer;
    gBomberLayer += kBomberLayerStep;
    return layer;
}

void ReleaseBomberLayer() {
    gBomberLayer -= kBomberLayerStep;
    if (gBomberLayer < kFirstBomberLayer) gBomberLayer = kFirstBomberLayer;
}

float NextBomberLayer() {
    return gBomberLayer;
}
