#pragma once

// Terrain queries of the simulation. Until a terrain is loaded the ground is flat at height 0.
float GetTerrainHeight(float x, float z);
float GetTerrainHeightFast(float x, float z);
void GetTerrainNormal(float* out, float x, float z);

#include <cstdint>
// 256 x 256 terrain cells of 8 bytes (row z >> 9, column x >> 9); null while no terrain is loaded.
extern uint8_t* gTerrainCells;
