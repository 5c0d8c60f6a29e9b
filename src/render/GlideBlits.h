#pragma once
#include <cstdint>

#include "render/TextureManager.h"

// 8-bit images on the card: cut into 32 x 32 tiles, each copied into a small texture that is sent to
// the card again in place and drawn as one quad. The overhead map's 128 x 128 texture stays on the
// card and goes again only when the map moves. The earlier build copies the same pictures straight
// into its locked 8-bit frame (render/SoftBlits.cpp) and has no tiles.

// An 8-bit image as the blits read it, rows top first.
struct BlitImage {
    int16_t rowLength; // pixels from one row to the next
    int16_t height;    // rows; 0 when the caller does not say
    const uint8_t* pixels;
};

// One image of a list that GlideBlitImageList draws at its own place and size.
struct BlitImageNode {
    int16_t x, y, width, height;
    const uint8_t* pixels;
    BlitImageNode* next;
};

// A rectangle of pixels; right and bottom are outside it.
struct BlitRect {
    int32_t left, top, right, bottom;
};

namespace plat {
class Voodoo3D;
}

// While one lives the card draws each call at once, on this thread, rather than queue it for its
// drawing threads. The tiles need it: each tile's texels replace the last tile's in place, so a
// queue would have to be drawn before every download; and a whole-screen copy is quicker drawn
// straight through than handed about in small pieces.
class CardDrawnAtOnce {
public:
    explicit CardDrawnAtOnce(plat::Voodoo3D& card);
    ~CardDrawnAtOnce();
    CardDrawnAtOnce(const CardDrawnAtOnce&) = delete;
    CardDrawnAtOnce& operator=(const CardDrawnAtOnce&) = delete;

private:
    plat::Voodoo3D& m_card;
    bool m_locked;
};

constexpr int32_t kBlitTileSide = 32;
constexpr int32_t kMapTextureSide = 128;

extern TextureRecord gScreenTileTexture;
extern TextureRecord gOverlayTileTexture;
extern TextureRecord gMapTexture;

// The three records as a mission starts, none of them on the card yet.
void InitScreenTileTexture();
int32_t InitOverlayTileTexture(); // 1
void InitMapTexture();
// The mission start's set-up of all three; 1.
int32_t LoadScreenTileTextures();
// Nothing to give back: the tile buffers are fixed.
void FreeOverlayTileTexture();

// A 640 x 480 image (rows pitch bytes apart) over the whole back buffer at 1/w 1.0, writing depth
// wherever a pixel is drawn; magenta pixels leave colour and depth as they were.
void GlideBlitFrameBuffer(const uint8_t* pixels, int32_t pitch);
// The source rectangle of the image stretched onto the destination at the given 1/w. The depth mask
// is the caller's. A source rectangle that is empty or reaches outside the image draws nothing.
void GlideBlitImageRect(const BlitRect& source, const BlitRect& destination, const BlitImage& image,
                        float oneOverW);
// The overlay tile texture as one quad from (x0, y0) to (x1, y1), sampled over se x te of the card's
// 256 units a side.
void GlideDrawBlitTile(float x0, float y0, float x1, float y1, float se, float te, float oneOverW);
// A whole image of width x height onto (left, top)-(right, bottom) at 1/w 0.5 without writing depth.
void GlideBlitImage(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t unused0, int32_t width,
                    int32_t height, int32_t unused1, int32_t unused2, const uint8_t* pixels);
// Each node's image at its place, at 1/w 0.5 without writing depth.
void GlideBlitImageList(const BlitImageNode* first);

struct BlitSprite;
// Blit sprites whose pixel field holds a texture record, each stretched over its rectangle.
void GlideDrawBlitSprites(const BlitSprite* first);
// A loaded blit sprite's picture at its own size with its top-left at (x, y), as GlideBlitImage draws
// an image: from its pixels, or in the earlier build from its surface, the surface's key left out.
void GlideBlitSprite(const BlitSprite* sprite, int32_t x, int32_t y);

struct PolygonRecord;
// The next GlideDrawMapTexture sends the texels to the card whatever its origin.
void InvalidateMapTexture();
// One screen polygon textured with the map's 128 x 128 texels (the polygon's texture image points at
// them); the texels go to the card when the origin differs from the last one drawn.
void GlideDrawMapTexture(const PolygonRecord* polygon, int32_t originX, int32_t originZ);
