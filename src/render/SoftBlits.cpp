#include <cstdint>

#include "frame/Display.h"
#include "render/GlideBlits.h"
#include "render/GlideStart.h"
#include "render/TexturePalette.h"

// The earlier build's bodies of the image blits: the pictures the card's program sends as tiles are
// copied into the locked 8-bit frame (gSurfaceDesc) instead, nearest sample, the texture palette's
// chroma-key colour left out as the card leaves it out. There are no tile textures to keep.

TextureRecord gScreenTileTexture;
TextureRecord gOverlayTileTexture;
TextureRecord gMapTexture;

namespace {

constexpr int32_t kScreenImageWidth = 640, kScreenImageHeight = 480;

bool IsKeyColour(uint8_t index) {
    return (gTexturePalette[index] & 0xFFFFFF) == kChromaKey;
}

// The source rectangle of the image over the destination's pixels (right and bottom outside), each
// pixel from the source texel under its centre.
void CopyStretched(const BlitRect& source, const BlitRect& destination, const uint8_t* pixels,
                   int32_t rowLength) {
    uint8_t* frame = gSurfaceDesc.m_surface;
    const int64_t sw = source.right - source.left, sh = source.bottom - source.top;
    const int64_t dw = destination.right - destination.left, dh = destination.bottom - destination.top;
    if (!frame || dw <= 0 || dh <= 0) return;
    const int32_t x0 = destination.left < 0 ? 0 : destination.left;
    const int32_t y0 = destination.top < 0 ? 0 : destination.top;
    const int32_t x1 = destination.right > gSurfaceDesc.m_width ? gSurfaceDesc.m_width : destination.right;
    const int32_t y1 =
        destination.bottom > gSurfaceDesc.m_height ? gSurfaceDesc.m_height : destination.bottom;
    for (int32_t y = y0; y < y1; ++y) {
        const int64_t sy = source.top + (2 * (y - destination.top) + 1) * sh / (2 * dh);
        const uint8_t* row = pixels + sy * rowLength;
        uint8_t* out = frame + static_cast<int64_t>(y) * gSurfaceDesc.m_pitch;
        for (int32_t x = x0; x < x1; ++x) {
            const uint8_t texel = row[source.left + (2 * (x - destination.left) + 1) * sw / (2 * dw)];
            if (!IsKeyColour(texel)) out[x] = texel;
        }
    }
}

} // namespace

CardDrawnAtOnce::CardDrawnAtOnce(plat::Voodoo3D& card) : m_card(card), m_locked(false) {}

CardDrawnAtOnce::~CardDrawnAtOnce() = default;

void InitScreenTileTexture() {}

int32_t InitOverlayTileTexture() {
    return 1;
}

void InitMapTexture() {}

int32_t LoadScreenTileTextures() {
    return 1;
}

void FreeOverlayTileTexture() {}

void GlideBlitFrameBuffer(const uint8_t* pixels, int32_t pitch) {
    if (!pixels) return;
    CopyStretched(BlitRect{0, 0, kScreenImageWidth, kScreenImageHeight},
                  BlitRect{0, 0, kScreenImageWidth, kScreenImageHeight}, pixels, pitch);
}

void GlideBlitImageRect(const BlitRect& source, const BlitRect& destination, const BlitImage& image, float) {
    // Nothing to draw from, and nothing read outside the image.
    if (source.right <= source.left || source.bottom <= source.top || !image.pixels || source.left < 0 ||
        source.top < 0 || source.right > image.rowLength ||
        (image.height > 0 && source.bottom > image.height))
        return;
    CopyStretched(source, destination, image.pixels, image.rowLength);
}

// No tiles in this build: the blits copy straight into the frame.
void GlideDrawBlitTile(float, float, float, float, float, float, float) {}

void GlideBlitImage(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t, int32_t width,
                    int32_t height, int32_t, int32_t, const uint8_t* pixels) {
    const BlitImage image{static_cast<int16_t>(width), static_cast<int16_t>(height), pixels};
    GlideBlitImageRect(BlitRect{0, 0, width, height}, BlitRect{left, top, right, bottom}, image, 0.0f);
}

void GlideBlitImageList(const BlitImageNode* first) {
    for (const BlitImageNode* node = first; node; node = node->next) {
        const BlitImage image{node->width, node->height, node->pixels};
        GlideBlitImageRect(BlitRect{0, 0, node->width, node->height},
                           BlitRect{node->x, node->y, node->x + node->width, node->y + node->height}, image,
                           0.0f);
    }
}

// This build's blit sprites are 8-bit surfaces of their own, never texture records.
void GlideDrawBlitSprites(const BlitSprite*) {}

void InvalidateMapTexture() {}

// The radar's map disc waits for the software rasterizer's textured screen polygons.
void GlideDrawMapTexture(const PolygonRecord*, int32_t, int32_t) {}
