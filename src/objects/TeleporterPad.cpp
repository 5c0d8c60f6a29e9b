/*
 * Fits a copy of the position to the terrain, then places the pad there with zero pitch and roll.
 */
#include "objects/TeleporterPad.h"

void TeleporterPad::Place(int32_t id, const float* position, int32_t yaw, int32_t, int32_t) {
    float fitted[3] = {position[0], position[1], position[2]};
    FitToTerrain(fitted, yaw);
    StaticObject::Place(id, fitted, yaw, 0, 0);
}
