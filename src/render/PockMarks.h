#pragma once
#include <cstdint>

// The crater texture and the marks that impacts leave on the ground.
int32_t InitPockMarkTexture(); // 1, or 0 when its record cannot be allocated
void FreePockMarkTexture();

// A crater of the given size (world units) stamped into the ground at (x, z).
void AddPockMark(float x, float z, int32_t size);
// The mark itself, once the crater's square lies on dry ground: the drawing's own (the card's ground
// darkens its cells from a size of one cell up; the software ground pastes a decal or scorches).
void MarkCraterGround(float x, float z, int32_t size);
// Darkens the ground under a crater: every cell of the width x depth box round (x, z), visited in
// whole cells, whose offset lies inside the ellipse dx^2 + dz^2 < 0.8 ((width / 2)^2 + (depth / 2)^2)
// gets the crater light value. Cells past the grid's edges are left out: a mark does not wrap.
void MarkCraterCells(float x, float z, float width, float depth);

// The light byte of a cratered cell.
constexpr uint8_t kCraterLight = 223;

// The crater texture, loaded at every mission start and kept until its end: its size and the
// bitmap's pixels, which the bitmap manager owns. Null while none is loaded.
struct PockMarkTexture {
    int16_t width, height;
    const uint8_t* pixels;
};
extern PockMarkTexture* gPockMarkTexture;
// As InitPockMarkTexture with another bitmap. A bitmap that does not load ends the process.
int32_t SetPockMarkTexture(const char* name);
