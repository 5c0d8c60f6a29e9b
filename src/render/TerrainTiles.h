#pragma once
#include <cstdint>
#include <cstdio>

#include "render/PolygonRecord.h"

// The software ground's terrain: the cell grid of the grid file's terrain section, every tile of its
// list at three sizes (32, 16 and 8 texels a side) read from the grid's three tile packs or from the
// "tiles1\\", "tiles2\\" and "tiles3\\" bitmaps (then written as packs), and the cells lit with cast
// shadows as well as the slope.

constexpr int32_t kTileLevels = 3;
constexpr int32_t kTileSides[kTileLevels] = {32, 16, 8};

// gTerrainTiles (render/Terrain.h) is level 1.
extern TextureImage* gTerrainTiles2;
extern TextureImage* gTerrainTiles3;
// 255 where a level-2 (level-3) tile was halved from the level above for want of its bitmap.
extern uint8_t* gTileDerived2;
extern uint8_t* gTileDerived3;

// 1 when the grid and the three tile tables stand; 0 when the section does not read or the heap has
// no room (what was made stays for FreeTerrainInit).
int32_t TerrainInit(FILE* file);
void FreeTerrainInit();
// Copies size rows of size texels, taking every step-th source texel and skipping rowSkip more
// source texels after each row: (2, 32, 16) halves a 32 x 32 tile.
void HalveTile(uint8_t* destination, const uint8_t* source, int32_t step, int32_t rowSkip, int32_t size);
// The pack of one level (1..3) for the grid file's name: "media\\packs\\<name to its first dot>_0k.pak".
void TilePackPath(char* path, int32_t bytes, int32_t level);
