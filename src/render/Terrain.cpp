#include "render/Terrain.h"

float GetTerrainHeight(float, float) {
    return 0.0f;
}
float GetTerrainHeightFast(float, float) {
    return 0.0f;
}

void GetTerrainNormal(float* out, float, float) {
    out[0] = 0.0f;
    out[1] = 1.0f;
    out[2] = 0.0f;
}

uint8_t* gTerrainCells = nullptr;
