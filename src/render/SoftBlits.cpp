#include <algorithm>
#include <cmath>
#include <cstdint>

#include "frame/Display.h"
#include "platform/display2d/Surface8.h"
#include "render/GlideBlits.h"
#include "render/GlideOverlays.h"
#include "render/GlideStart.h"
#include "render/PolygonRecord.h"
#include "render/ScreenSprites.h"
#include "render/TexturePalette.h"

// The earlier build's bodies of the image blits: the pictures the card's program sends as tiles are
// copied into the locked 8-bit frame (gSurfaceDesc) instead, nearest sample, the texture palette's
// chroma-key colour left out as the card leaves it out. There are no tile textures to keep. As on the
// card, an image drawn at a smaller 1/w than the screen picture's stays behind the picture's own
// pixels and shows only where the picture is see-through.

TextureRecord gScreenTileTexture;
TextureRecord gOverlayTileTexture;
TextureRecord gMapTexture;

namespace {

constexpr int32_t kScreenImageWidth = 640, kScreenImageHeight = 480;
constexpr int32_t kMapCornerLimit = 32;     // the corners the card's map disc takes
constexpr double kCardTextureUnits = 256.0; // texture coordinates across an image's side
constexpr float kPictureOneOverW = 1.0f;    // the screen picture's depth on the card
constexpr float kImageDepth = 0.5f;         // 1/w of images drawn over the view

bool IsKeyColour(uint8_t index) {
    return (gTexturePalette[index] & 0xFFFFFF) == kChromaKey;
}

// Which texels a copy leaves out, and whether it stays behind the screen picture's own pixels.
constexpr int32_t kPaletteKey = -1; // the texture palette's chroma-key colour
constexpr int32_t kNoKey = -2;      // none: every texel is copied
struct CopyRule {
    int32_t key; // kPaletteKey, kNoKey, or the one index a surface leaves out
    bool behindPicture;
};

CopyRule ImageRule(float oneOverW) {
    return CopyRule{kPaletteKey, oneOverW < kPictureOneOverW};
}

// The source rectangle of the image over the destination's pixels (right and bottom outside), each
// pixel from the source texel under its centre.
void CopyStretched(const BlitRect& source, const BlitRect& destination, const uint8_t* pixels,
                   int32_t rowLength, CopyRule rule) {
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
            const bool key = rule.key == kPaletteKey ? IsKeyColour(texel) : texel == rule.key;
            if (!key && !(rule.behindPicture && ShownPictureCovers(x, y))) out[x] = texel;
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
                  BlitRect{0, 0, kScreenImageWidth, kScreenImageHeight}, pixels, pitch,
                  ImageRule(kPictureOneOverW));
}

void GlideBlitImageRect(const BlitRect& source, const BlitRect& destination, const BlitImage& image,
                        float oneOverW) {
    // Nothing to draw from, and nothing read outside the image.
    if (source.right <= source.left || source.bottom <= source.top || !image.pixels || source.left < 0 ||
        source.top < 0 || source.right > image.rowLength ||
        (image.height > 0 && source.bottom > image.height))
        return;
    CopyStretched(source, destination, image.pixels, image.rowLength, ImageRule(oneOverW));
}

// No tiles in this build: the blits copy straight into the frame.
void GlideDrawBlitTile(float, float, float, float, float, float, float) {}

void GlideBlitImage(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t, int32_t width,
                    int32_t height, int32_t, int32_t, const uint8_t* pixels) {
    const BlitImage image{static_cast<int16_t>(width), static_cast<int16_t>(height), pixels};
    GlideBlitImageRect(BlitRect{0, 0, width, height}, BlitRect{left, top, right, bottom}, image, kImageDepth);
}

// The sprite's surface as the display's blitter copies a keyed surface, behind the screen picture as
// the card's image blit is.
void GlideBlitSprite(const BlitSprite* sprite, int32_t x, int32_t y) {
    const plat::Surface8* surface = sprite ? sprite->surface : nullptr;
    if (!surface || surface->IsLost() || sprite->width <= 0 || sprite->height <= 0 ||
        sprite->width > surface->Width() || sprite->height > surface->Height())
        return;
    const int32_t key = surface->HasColorKey() ? surface->ColorKeyLow() : kNoKey;
    CopyStretched(BlitRect{0, 0, sprite->width, sprite->height},
                  BlitRect{x, y, x + sprite->width, y + sprite->height}, surface->Pixels(), surface->Pitch(),
                  CopyRule{key, true});
}

void GlideBlitImageList(const BlitImageNode* first) {
    for (const BlitImageNode* node = first; node; node = node->next) {
        const BlitImage image{node->width, node->height, node->pixels};
        GlideBlitImageRect(BlitRect{0, 0, node->width, node->height},
                           BlitRect{node->x, node->y, node->x + node->width, node->y + node->height}, image,
                           kImageDepth);
    }
}

// This build's blit sprites are 8-bit surfaces of their own, never texture records.
void GlideDrawBlitSprites(const BlitSprite*) {}

void InvalidateMapTexture() {}

// The radar's map disc: the convex polygon filled row by row at pixel centres, each pixel taking the
// texel under its texture coordinates (256 units to the image's side, as on the card). The disc lies
// flat at one depth, so the coordinates follow the screen linearly: three corners spread round it
// give the steps. The origin only tells the card when to send the texels again.
void GlideDrawMapTexture(const PolygonRecord* polygon, int32_t, int32_t) {
    if (!polygon || !polygon->texture || !polygon->texture->pixels || !polygon->vertices || !polygon->coords)
        return;
    uint8_t* frame = gSurfaceDesc.m_surface;
    const int32_t count = polygon->vertexCount < kMapCornerLimit ? polygon->vertexCount : kMapCornerLimit;
    const TextureImage& image = *polygon->texture;
    if (!frame || count < 3 || image.width <= 0 || image.height <= 0) return;
    for (int32_t i = 0; i < count; ++i)
        if (!polygon->vertices[i]) return;
    const auto x = [polygon](int32_t i) { return static_cast<double>(polygon->vertices[i]->x); };
    const auto y = [polygon](int32_t i) { return static_cast<double>(polygon->vertices[i]->y); };
    const auto u = [polygon](int32_t i) { return static_cast<double>(polygon->coords[2 * i]); };
    const auto v = [polygon](int32_t i) { return static_cast<double>(polygon->coords[2 * i + 1]); };
    const int32_t a = 0, b = count / 3, c = 2 * count / 3;
    const double ex1 = x(b) - x(a), ey1 = y(b) - y(a), ex2 = x(c) - x(a), ey2 = y(c) - y(a);
    const double det = ex1 * ey2 - ex2 * ey1;
    if (std::fabs(det) < 1e-6) return; // no area
    const double dudx = ((u(b) - u(a)) * ey2 - (u(c) - u(a)) * ey1) / det;
    const double dudy = ((u(c) - u(a)) * ex1 - (u(b) - u(a)) * ex2) / det;
    const double dvdx = ((v(b) - v(a)) * ey2 - (v(c) - v(a)) * ey1) / det;
    const double dvdy = ((v(c) - v(a)) * ex1 - (v(b) - v(a)) * ex2) / det;
    double top = y(0), bottom = y(0);
    for (int32_t i = 1; i < count; ++i) top = std::fmin(top, y(i)), bottom = std::fmax(bottom, y(i));
    const auto pixels = static_cast<const uint8_t*>(image.pixels);
    const int32_t firstRow = std::max(0, static_cast<int32_t>(std::ceil(top - 0.5)));
    const int32_t endRow = std::min(gSurfaceDesc.m_height, static_cast<int32_t>(std::ceil(bottom - 0.5)));
    for (int32_t row = firstRow; row < endRow; ++row) {
        const double yc = row + 0.5;
        double left = 1e30, right = -1e30;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t j = (i + 1) % count;
            const double y0 = y(i), y1 = y(j);
            if (y0 == y1 || yc < std::fmin(y0, y1) || yc >= std::fmax(y0, y1)) continue;
            const double at = x(i) + (yc - y0) * (x(j) - x(i)) / (y1 - y0);
            left = std::fmin(left, at), right = std::fmax(right, at);
        }
        if (left > right) continue;
        const int32_t firstColumn = std::max(0, static_cast<int32_t>(std::ceil(left - 0.5)));
        const int32_t endColumn =
            std::min(gSurfaceDesc.m_width, static_cast<int32_t>(std::ceil(right - 0.5)));
        uint8_t* out = frame + static_cast<int64_t>(row) * gSurfaceDesc.m_pitch;
        for (int32_t column = firstColumn; column < endColumn; ++column) {
            const double dx = column + 0.5 - x(a), dy = yc - y(a);
            const double su = u(a) + dudx * dx + dudy * dy, sv = v(a) + dvdx * dx + dvdy * dy;
            const int32_t tx = std::clamp(
                static_cast<int32_t>(std::floor(su * image.width / kCardTextureUnits)), 0, image.width - 1);
            const int32_t ty = std::clamp(
                static_cast<int32_t>(std::floor(sv * image.height / kCardTextureUnits)), 0, image.height - 1);
            out[column] = pixels[static_cast<int64_t>(ty) * image.width + tx];
        }
    }
}
