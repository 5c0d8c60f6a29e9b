#include "render/Terrain.h"

// Stand-in: built with the terrain. The three queries below: until a terrain is loaded the ground is flat
// at height 0.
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
