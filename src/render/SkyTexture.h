#pragma once
#include <cstdint>

#include "render/PolygonRecord.h"
#include "render/TextureManager.h"

// The sky's picture: a 256 x 256 24-bit TGA read at every mission start into a 16-bit texture.
constexpr const char* kSkyFileName = "grids\\skies\\tempsky.tga";
constexpr int32_t kSkySide = 256;
constexpr int32_t kSkyTgaHeader = 18;
// The sky's mesh: 5 x 5 quads over a 6 x 6 grid of points.
constexpr int32_t kSkyGrid = 6;
constexpr int32_t kSkyQuads = 25;

// The sky texture and its mesh, allocated together by LoadSkyTexture; null until then and after
// FreeSkyTexture.
struct SkyMesh {
    PolygonRecord* polygons; // 25
    float (*points)[3];      // 36
    ScreenVertex* work;      // 36, the points transformed
    ScreenVertex** corners;  // 100, four a quad
    float* pairs;            // 100 (u, v) pairs
};
extern TextureRecord* gSkyTexture;
extern SkyMesh gSkyMesh;

// Reads the sky TGA: the 18-byte header is skipped unread, then 65536 blue-green-red pixels. A file
// that ends early leaves the rest of the texels white. 1, or 0 when the file cannot be opened or a
// block cannot be had (what was allocated stays until FreeSkyTexture).
int32_t LoadSkyTexture(const char* name);
void FreeSkyTexture();
// The 16-bit texel of a blue, green, red pixel.
uint16_t SkyTexel(uint8_t blue, uint8_t green, uint8_t red);

// Writes the front colour buffer as a 640 x 480 24-bit TGA, bottom row first. 1 when written, 0 when
// the buffer cannot be read or the file cannot be written (a partly written file is removed).
int32_t SaveGlideScreenshot(const char* name);
constexpr int32_t kScreenshotBytes = kSkyTgaHeader + 640 * 480 * 3;
