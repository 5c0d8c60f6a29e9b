#pragma once
#include <cstdint>
#include <cstdio>

// The terrain section of a grid file: the cell grid, the level-1 tiles (from the grid's tile pack, or
// one bitmap each) and the light of every cell from the slope of the ground under a fixed sun.

// The level file sets the grid's name (SLK_FILE; its pack is named after it) and LIGHTING_ON before
// the grid-file loader calls LoadTerrain.
constexpr int32_t kGridFileNameBytes = 260;
extern char gGridFileName[kGridFileNameBytes];
extern int32_t gLightingOn;

extern uint8_t* gTilePackTexels; // the pack's texels, which the tile textures point into

constexpr int32_t kTerrainTileSide = 32; // texels a side of a pack tile

// Reads the section from the file's current position. 1 when the grid and its tables stand; 0 when an
// allocation failed or the section is malformed or short (what was made stays until FreeTerrain).
int32_t LoadTerrain(FILE* file);
void FreeTerrain();
// The light byte 0..175 of one cell; sun is a unit vector. The dither takes one draw of the terrain's
// own generator.
uint8_t ComputeCellLight(int32_t column, int32_t row, const float* sun);
// Reverses each of the n rows of an n x n 8-bit tile in place.
void MirrorTileRows(uint8_t* texels, int32_t n);
// The mean light 0..1 of the four ground triangles that meet at the cell's corner, from the sun (a
// unit vector).
float SlopeLight(int32_t column, int32_t row, const float* sun);
// The sun of the cell lighting, a unit vector.
extern const float kTerrainSun[3];
// Restarts the dither's generator (LoadTerrain does, so a section always lights the same).
void SeedTerrainDither(uint32_t seed);
