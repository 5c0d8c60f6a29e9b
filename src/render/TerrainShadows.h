#pragma once
#include <cstdint>

// The software ground's cell lighting: shadows cast by the terrain itself, blurred over each cell's
// neighbours, plus the shade of the slope. The values are darkness, 0 for full light, up to 110.

constexpr uint8_t kShadowLight = 110;
constexpr int32_t kShadowMapBytes = 256 * 256;

// kShadowLight when the terrain hides the cell's corner from the direction (a unit vector pointing
// up), else 0.
uint8_t CastTerrainShadow(int32_t column, int32_t row, const float* direction);
// The 3 x 3 mean of the shadow map (256 x 256, row-major) round the cell, wrapping at the edges.
uint8_t BlurShadowMap(const uint8_t* map, int32_t column, int32_t row);
// The slope shade of the cell's corner, dithered by the ground's own generator; the undithered
// shade goes to plain. Both 0 with the level's lighting off.
uint8_t ShadeCellVertex(int32_t column, int32_t row, const float* direction, uint8_t* plain);
// Lights every cell of the loaded section: light and object light, each at most kShadowLight.
void LightTerrainCells();
