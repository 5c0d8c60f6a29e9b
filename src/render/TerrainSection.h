#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// The terrain section of a grid file, read with every count and size checked: "columns rows n", n
// lines of the tile list, then the tile words, the flags and the heights of the cells. Both terrain
// loaders read it through here and differ in what they make of the tile list and in the lighting.

// The tile list as it is read: Begin once with the count, then each line in order.
class TerrainTileList {
public:
    virtual ~TerrainTileList() = default;
    // False stops the read (no room for the tables).
    virtual bool Begin(int32_t count) = 0;
    virtual void Line(int32_t index, const char* line) = 0;
};

constexpr int32_t kTerrainTileLimit = 4096; // no more tiles than the texture manager has records
constexpr int32_t kTileNameLineBytes = 256;

// A fresh grid, then the section from the file's current position into it, and the block maxima.
// 1 when it all reads; 0 when the heap has no room or the section is malformed or short (what was
// made stays for the loader's free).
int32_t ReadTerrainSection(FILE* file, TerrainTileList& tiles);
// The first word of a tile-list line when it is a bare file name (no folders, no "..").
bool TileNameOf(const char* line, char* name, size_t bytes);
