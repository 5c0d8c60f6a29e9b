#pragma once
#include <cstdint>

#include "render/PolygonRecord.h"
#include "render/TerrainRenderBuffers.h"

// Crater marks on the software-drawn ground. A small crater is a decal: its image laid flat, cut
// into one piece per tile it covers and painted over those tiles' composed textures, now and each
// time they are composed again. A large crater scorches the light of the cells under it.

constexpr uint8_t kScorchLight = 255;

// Cuts the decal (centre, size in world units) into its tiles' pieces, taking them from the ring.
void AddTerrainDecal(float x, float z, float width, float depth, const TextureImage* image);
// Paints every piece on the node's tile over what composed (the cells ComposeTile returned) left.
void PaintTileDecals(TileCacheNode* node, uint32_t composed);
// Paints one piece into a texture of the given size; with composed 0xffff as one quad, else per cell.
void PaintDecalOnTile(uint8_t* texels, float width, float height, const TerrainDecal* piece,
                      uint32_t composed);
// The cells inside the ellipse round (x, z) take the scorch light, or lose any light.
void ScorchTerrainCells(float x, float z, float width, float depth);
void ClearTerrainScorch(float x, float z, float width, float depth);
