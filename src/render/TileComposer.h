#pragma once
#include <cstdint>

#include "render/TerrainRenderBuffers.h"

// Composes cached tile textures: each of a tile's 16 cells gets its tile bitmap, turned as the cell's
// tile word says and shaded by the light of its four corners, interpolated across the cell; the
// dithered forms blend neighbouring shade levels by the dither noise.

constexpr uint32_t kAllTileCells = 0xffff;

// Composes the cells of wanted that are still dirty and returns them (0: nothing done). Picks its
// form by the detail the storage was built with and the level's DITHER_ON.
uint32_t ComposeTile(TileCacheNode* node, uint32_t wanted);
// The four forms: high or low detail (a level-0 texture of high detail doubles its source texels),
// dithered or not.
uint32_t ComposeTileHighDithered(TileCacheNode* node, uint32_t wanted);
uint32_t ComposeTileHigh(TileCacheNode* node, uint32_t wanted);
uint32_t ComposeTileLowDithered(TileCacheNode* node, uint32_t wanted);
uint32_t ComposeTileLow(TileCacheNode* node, uint32_t wanted);
// The light of the rectangle's cells changed (world units): every cached tile there, at every level,
// is composed again at once.
void RecomposeTileArea(float x0, float z0, float x1, float z1);
