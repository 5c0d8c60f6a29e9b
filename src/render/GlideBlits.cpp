/*
 * Puts 8-bit palette images from system memory on the card: whole frames, image rectangles, the
 * map, and sprites that have textures of their own. Frames and images are cut into 32 x 32 pieces
 * that pass one after another through a single reused texture: copy the piece into a static
 * buffer, send it, draw a quad. As the texels change between quads, the back buffer is held locked
 * meanwhile so that each quad is drawn before its texels are replaced. The map keeps its texture
 * and sends it again when its origin moves. The records must be set up before the first draw.
 */
#include "render/GlideBlits.h"

#include <cstdint>
#include <cstring>

#include "platform/voodoo/Voodoo3D.h"
#include "render/GlideFrame.h"
#include "render/GlideServices.h"
#include "render/GlideStart.h"
#include "render/PolygonRecord.h"
#include "render/ScreenSprites.h"

TextureRecord gScreenTileTexture;
TextureRecord gOverlayTileTexture;
TextureRecord gMapTexture;

namespace {

using plat::CombineFactor;
using plat::CombineFn;
using plat::CombineLocal;
using plat::CombineOther;

constexpr uint8_t kLod32 = 3;  // 32 texels on the larger side
constexpr uint8_t kLod128 = 1; // 128 texels
constexpr uint8_t kAspect1x1 = 3;
constexpr uint32_t kTileBytes = kBlitTileSide * kBlitTileSide;
constexpr uint32_t kMapBytes = kMapTextureSide * kMapTextureSide;
// The card samples 256 units over a texture's larger side: 8 units a texel of a tile.
constexpr float kFullExtent = 256.0f;
constexpr int32_t kUnitsPerTileTexel = 8;
constexpr float kScreenImageDepth = 1.0f; // 1/w of whole-screen images: nearer than any 3D polygon
constexpr float kImageDepth = 0.5f;       // 1/w of images drawn over the view
constexpr float kMapDepth = 0.5f;
// An origin no map takes, so that the next draw sends the texels.
constexpr int32_t kNoOrigin = static_cast<int32_t>(0x80000000u);

// The tile records point at these buffers for good, so refilling a buffer and sending its record
// again is all a new piece needs.
uint8_t gScreenTileTexels[kTileBytes];
uint8_t gOverlayTileTexels[kTileBytes];
int32_t gMapOriginX = kNoOrigin, gMapOriginZ = kNoOrigin;

// The texels stay the caller's: the record stores the pointer and does not copy them, so the
// buffer must live as long as the record.
void SetUpTileRecord(TextureRecord* record, uint8_t* texels) {
    *record = TextureRecord{};
    record->info = plat::TexInfo{kLod32, kLod32, kAspect1x1, plat::TexFormat::P8, texels};
    record->size = kTileBytes;
    record->flags = kTexCallerPixels;
}

// Decal texture, colour from the texture, opaque, point sampled, no dither; W-buffered with cmp.
plat::Voodoo3D& ImageState(plat::Cmp cmp) {
    // The depth mask is not set here; callers choose it. Point sampling and no dither stay in
    // force, so the blits put the filter back to bilinear when they finish.
    plat::Voodoo3D& card = GameCard();
    card.SetTextureCombine(plat::TexCombine::Decal);
    card.SetColorCombine(CombineFn::ScaleOther, CombineFactor::One, CombineLocal::Constant,
                         CombineOther::Texture, false);
    card.SetAlphaBlend(false);
    card.SetDepthMode(plat::DepthMode::WBuffer);
    card.SetDepthFunction(cmp);
    card.SetTextureFilter(plat::TexFilter::Point);
    card.SetDither(false);
    return card;
}

// The record's texels go to the card: in place when it is there, else placed by the manager.
void SendTexels(plat::Voodoo3D& card, TextureRecord* record) {
    // A resident texture keeps its address, so the source the blit has already selected still
    // holds. Otherwise the manager picks an address, and the source must be selected again,
    // because the earlier selection used the old one.
    if (record->resident) {
        card.Tmu().DownloadMipMap(record->startAddress, record->info);
        return;
    }
    DownloadTexture(record);
    card.SetTextureSource(record->startAddress, record->info);
}

// A quad from (x0, y0) to (x1, y1) at 1/w w, sampling s 0..se and t 0..te.
void DrawQuad(plat::Voodoo3D& card, float x0, float y0, float x1, float y1, float se, float te, float w) {
    // The card takes s and t already multiplied by 1/w: at w 0.5 an extent of 256 is passed as
    // 128. With the same w at all four corners the image is stretched evenly, without perspective.
    plat::VVertex a, b, c, d;
    a.x = d.x = x0;
    b.x = c.x = x1;
    a.y = b.y = y0;
    c.y = d.y = y1;
    a.oow = b.oow = c.oow = d.oow = w;
    b.sow = c.sow = w * se;
    c.tow = d.tow = w * te;
    card.DrawTriangle(a, b, c);
    card.DrawTriangle(a, c, d);
}

// rows x columns pixels of the source (rows rowLength apart) into the tile buffer, rows 32 apart.
void CopyIntoTile(uint8_t* tile, const uint8_t* source, int32_t rowLength, int32_t columns, int32_t rows) {
    // A piece narrower or shorter than 32 leaves the previous piece's texels in the rest of the
    // tile. The quad's s and t extents must therefore stop at the copied part.
    for (int32_t r = 0; r < rows; ++r)
        std::memcpy(tile + r * kBlitTileSide, source + static_cast<int64_t>(r) * rowLength,
                    static_cast<size_t>(columns));
}

} // namespace

// Holds the back buffer locked for the object's lifetime. It must be created before the first
// texel change and live past the last quad.
CardDrawnAtOnce::CardDrawnAtOnce(plat::Voodoo3D& card)
    : m_card(card), m_locked(card.LockFrame(plat::FrameBuffer::Back, plat::FrameAccess::ReadOnly)) {}

CardDrawnAtOnce::~CardDrawnAtOnce() {
    // Unlocks only what was locked; being in the destructor, it also covers early returns out of a
    // draw.
    if (m_locked) m_card.UnlockFrame(plat::FrameBuffer::Back, plat::FrameAccess::ReadOnly);
}

void InitScreenTileTexture() {
    SetUpTileRecord(&gScreenTileTexture, gScreenTileTexels);
}

int32_t InitOverlayTileTexture() {
    SetUpTileRecord(&gOverlayTileTexture, gOverlayTileTexels);
    return 1;
}

// The texel pointer stays null until GlideDrawMapTexture takes it from the polygon's texture.
// Dropping the origin makes the first draw send the texels.
void InitMapTexture() {
    gMapTexture = TextureRecord{};
    gMapTexture.info = plat::TexInfo{kLod128, kLod128, kAspect1x1, plat::TexFormat::P8, nullptr};
    gMapTexture.size = kMapBytes;
    gMapTexture.flags = kTexCallerPixels;
    InvalidateMapTexture();
}

int32_t LoadScreenTileTextures() {
    InitMapTexture();
    InitScreenTileTexture();
    InitOverlayTileTexture();
    return 1;
}

// The overlay tile's texels are a static array, so there is no heap memory to give back.
void FreeOverlayTileTexture() {}

// The pixels must cover the whole screen, with pitch bytes from row to row. Whole tiles are copied
// at each step, so the screen's sides must be multiples of 32; a 640 x 480 screen takes 20 x 15
// tiles.
void GlideBlitFrameBuffer(const uint8_t* pixels, int32_t pitch) {
    if (!pixels) return;
    plat::Voodoo3D& card = ImageState(plat::Cmp::Always);
    // With the test at Always and the mask on, the image covers whatever was there and leaves
    // depth 1.0 behind it. Later drawing at 0.5 with less-or-equal then fails until the depth is
    // cleared.
    card.SetDepthMask(true);
    card.SetTextureSource(gScreenTileTexture.startAddress, gScreenTileTexture.info);
    const CardDrawnAtOnce atOnce(card);
    constexpr float kTile = static_cast<float>(kBlitTileSide);
    for (int32_t y = 0; y < plat::Voodoo3D::kHeight; y += kBlitTileSide) {
        for (int32_t x = 0; x < plat::Voodoo3D::kWidth; x += kBlitTileSide) {
            CopyIntoTile(gScreenTileTexels, pixels + static_cast<int64_t>(y) * pitch + x, pitch,
                         kBlitTileSide, kBlitTileSide);
            SendTexels(card, &gScreenTileTexture);
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            DrawQuad(card, fx, fy, fx + kTile, fy + kTile, kFullExtent, kFullExtent, kScreenImageDepth);
        }
    }
    card.SetTextureFilter(plat::TexFilter::Bilinear);
}

// Draws whatever the overlay tile buffer holds now. The caller must have filled the buffer and set
// the state and the texture source, as GlideBlitImageRect does.
void GlideDrawBlitTile(float x0, float y0, float x1, float y1, float se, float te, float oneOverW) {
    plat::Voodoo3D& card = GameCard();
    SendTexels(card, &gOverlayTileTexture);
    DrawQuad(card, SnapSixteenth(x0), SnapSixteenth(y0), SnapSixteenth(x1), SnapSixteenth(y1), se, te,
             oneOverW);
}

void GlideBlitImageRect(const BlitRect& source, const BlitRect& destination, const BlitImage& image,
                        float oneOverW) {
    // The source rectangle excludes its right and bottom, so right may equal the row length. An
    // image height of 0 or less switches off the check of the bottom edge, and the caller then
    // answers for it.
    const int32_t sw = source.right - source.left, sh = source.bottom - source.top;
    // Nothing to draw from, and nothing read outside the image.
    if (sw <= 0 || sh <= 0 || !image.pixels || source.left < 0 || source.top < 0 ||
        source.right > image.rowLength || (image.height > 0 && source.bottom > image.height))
        return;
    plat::Voodoo3D& card = ImageState(plat::Cmp::LEqual);
    card.SetTextureSource(gOverlayTileTexture.startAddress, gOverlayTileTexture.info);
    const CardDrawnAtOnce atOnce(card);

    const float x0 = static_cast<float>(destination.left), y0 = static_cast<float>(destination.top);
    const float x1 = static_cast<float>(destination.right), y1 = static_cast<float>(destination.bottom);
    // Screen size of one full tile: a source 64 wide drawn 128 wide gives 128 / 64 * 32 = 64
    // pixels.
    const float tx = (x1 - x0) / static_cast<float>(sw) * kBlitTileSide;
    const float ty = (y1 - y0) / static_cast<float>(sh) * kBlitTileSide;
    const uint8_t* first = image.pixels + static_cast<int64_t>(image.rowLength) * source.top + source.left;
    // A source 80 wide makes two full columns and a rest of 16, whose quad samples s up to 16 * 8
    // = 128.
    const int32_t fullColumns = sw / kBlitTileSide, restColumns = sw % kBlitTileSide;
    const int32_t fullRows = sh / kBlitTileSide, restRows = sh % kBlitTileSide;

    // One row of tiles, rows source rows high, from y down to bottom on the screen.
    auto tileRow = [&](const uint8_t* row, float y, float bottom, int32_t rows) {
        const float te = rows == kBlitTileSide ? kFullExtent : static_cast<float>(rows * kUnitsPerTileTexel);
        float x = x0;
        for (int32_t column = 0; column < fullColumns; ++column) {
            CopyIntoTile(gOverlayTileTexels, row + column * kBlitTileSide, image.rowLength, kBlitTileSide,
                         rows);
            // The right edge passed here is the same sum that becomes the next tile's left edge,
            // so both snap alike and no gap opens between them.
            GlideDrawBlitTile(x, y, x + tx, bottom, kFullExtent, te, oneOverW);
            x += tx;
        }
        if (restColumns > 0) {
            CopyIntoTile(gOverlayTileTexels, row + fullColumns * kBlitTileSide, image.rowLength, restColumns,
                         rows);
            // The last, partial tile ends at the destination's own edge instead of an added-up
            // one, so rounding in the steps does not shift the image's border.
            GlideDrawBlitTile(x, y, x1, bottom, static_cast<float>(restColumns * kUnitsPerTileTexel), te,
                              oneOverW);
        }
    };
    float y = y0;
    for (int32_t r = 0; r < fullRows; ++r) {
        tileRow(first + static_cast<int64_t>(r) * kBlitTileSide * image.rowLength, y, y + ty, kBlitTileSide);
        y += ty;
    }
    if (restRows > 0)
        tileRow(first + static_cast<int64_t>(fullRows) * kBlitTileSide * image.rowLength, y, y1, restRows);
    card.SetTextureFilter(plat::TexFilter::Bilinear);
}

// The unnamed arguments are ignored. Width and height are narrowed to 16 bits for the image; a
// width above 32767 no longer matches the source rectangle, and nothing is drawn. The depth mask
// is left off afterwards.
void GlideBlitImage(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t, int32_t width,
                    int32_t height, int32_t, int32_t, const uint8_t* pixels) {
    GameCard().SetDepthMask(false);
    const BlitImage image{static_cast<int16_t>(width), static_cast<int16_t>(height), pixels};
    GlideBlitImageRect(BlitRect{0, 0, width, height}, BlitRect{left, top, right, bottom}, image, kImageDepth);
}

// Drawn at its own size with (x, y) as the top left corner, so one texel covers one pixel.
void GlideBlitSprite(const BlitSprite* sprite, int32_t x, int32_t y) {
    if (!sprite || !sprite->pixels || sprite->width <= 0 || sprite->height <= 0) return;
    GlideBlitImage(x, y, x + sprite->width, y + sprite->height, 0, sprite->width, sprite->height, 0, 0,
                   sprite->pixels);
}

// The images share one depth and write none, so where they overlap the later node covers the
// earlier one.
void GlideBlitImageList(const BlitImageNode* first) {
    for (const BlitImageNode* node = first; node; node = node->next) {
        GameCard().SetDepthMask(false);
        const BlitImage image{node->width, node->height, node->pixels};
        GlideBlitImageRect(BlitRect{0, 0, node->width, node->height},
                           BlitRect{node->x, node->y, node->x + node->width, node->y + node->height}, image,
                           kImageDepth);
    }
}

// Needed when the map's texels change while its origin stays: the draw compares origins alone and
// would go on showing the card's old copy.
void InvalidateMapTexture() {
    gMapOriginX = kNoOrigin;
    gMapOriginZ = kNoOrigin;
}

void GlideDrawMapTexture(const PolygonRecord* polygon, int32_t originX, int32_t originZ) {
    if (!polygon || !polygon->texture || !polygon->texture->pixels || !polygon->vertices) return;
    plat::Voodoo3D& card = GameCard();
    // The map's texels change in place at its next origin: the disc is drawn at once.
    const CardDrawnAtOnce atOnce(card);
    // The pointer is taken anew at each draw, before any download, so the texels sent are those of
    // this polygon's texture.
    gMapTexture.info.data = polygon->texture->pixels;
    if (gMapTexture.resident) {
        // A map at an unmoved origin is drawn from the copy on the card, without a transfer.
        if (originX != gMapOriginX || originZ != gMapOriginZ)
            card.Tmu().DownloadMipMap(gMapTexture.startAddress, gMapTexture.info);
    } else {
        DownloadTexture(&gMapTexture);
    }
    gMapOriginX = originX;
    gMapOriginZ = originZ;

    card.SetTextureCombine(plat::TexCombine::Decal);
    card.SetAlphaBlend(false);
    card.SetColorCombine(CombineFn::ScaleOther, CombineFactor::One, CombineLocal::Constant,
                         CombineOther::Texture, false);
    card.SetDepthMode(plat::DepthMode::WBuffer);
    card.SetDepthFunction(plat::Cmp::LEqual);
    card.SetDither(false);
    card.SetTextureSource(gMapTexture.startAddress, gMapTexture.info);

    // The corners go to the card from this array: the radar's disc, the one polygon drawn here, has 32,
    // and a polygon of more would keep its first 32 rather than write past the array.
    constexpr int32_t kMaxCorners = 32;
    const int32_t count = polygon->vertexCount < kMaxCorners ? polygon->vertexCount : kMaxCorners;
    plat::VVertex corners[kMaxCorners];
    for (int32_t i = 0; i < count; ++i) {
        const ScreenVertex* v = polygon->vertices[i];
        // One missing vertex drops the whole disc. The texels and the origin are up to date by
        // then, so the next draw does not send them again.
        if (!v) return;
        corners[i] = plat::VVertex{};
        corners[i].x = SnapSixteenth(v->x);
        corners[i].y = SnapSixteenth(v->y);
        corners[i].oow = kMapDepth;
        // Coordinates lie in pairs, corner i at 2i and 2i + 1. Without them every corner samples
        // the texture's origin.
        const float u = polygon->coords ? polygon->coords[2 * i] : 0.0f;
        const float t = polygon->coords ? polygon->coords[2 * i + 1] : 0.0f;
        corners[i].sow = u * kMapDepth;
        corners[i].tow = t * kMapDepth;
    }
    GlideDrawPolygon(count, corners);
}

// With the depth test off, list order alone decides what lies on top: later sprites cover earlier
// ones. Blending and the depth mode stay this way after the list, so whatever draws next must set
// its own.
void GlideDrawBlitSprites(const BlitSprite* first) {
    plat::Voodoo3D& card = GameCard();
    card.SetTextureCombine(plat::TexCombine::Decal);
    card.SetColorCombine(CombineFn::ScaleOther, CombineFactor::One, CombineLocal::Constant,
                         CombineOther::Texture, false);
    card.SetAlphaCombine(CombineFn::ScaleOther, CombineFactor::One, CombineLocal::Constant,
                         CombineOther::Texture, false);
    card.SetAlphaBlend(true);
    card.SetDepthMode(plat::DepthMode::Off);
    card.SetDither(false);
    for (const BlitSprite* node = first; node; node = node->next) {
        // Sprites drawn this way hold a texture record where their pixels would be.
        auto* record = reinterpret_cast<TextureRecord*>(node->pixels);
        if (!record || node->width <= 0 || node->height <= 0) continue;
        if (!record->resident) DownloadTexture(record);
        // Marks the texture as used in the current frame.
        record->frameStamp = gTextureFrame;
        card.SetTextureSource(record->startAddress, record->info);
        if (record->flags & kTexPointSampled) card.SetTextureFilter(plat::TexFilter::Point);
        // The colour table goes to slot 0 for each compressed sprite, because the previous one may
        // have put its own there.
        if ((record->flags & kTexCompressed) && record->ncc) card.Tmu().DownloadNcc(0, record->ncc);
        float se = kFullExtent, te = kFullExtent;
        const float w = static_cast<float>(node->width), h = static_cast<float>(node->height);
        // The 256 units span the larger side, so the smaller side gets its share: a 64 x 32 sprite
        // has te 32 / 64 * 255.5 = 127.75 and keeps se at 256. A square sprite keeps both at 256.
        if (node->height < node->width) te = h / w * 255.5f;
        if (node->width < node->height) se = w / h * 255.5f;
        DrawQuad(card, static_cast<float>(node->x), static_cast<float>(node->y),
                 static_cast<float>(node->x) + w, static_cast<float>(node->y) + h, se, te, kScreenImageDepth);
        if (record->flags & kTexDepthBias) card.SetDepthBias(0);
        // Back to bilinear before the next node, which sets the filter only when its own texture
        // is point sampled.
        if (record->flags & kTexPointSampled) card.SetTextureFilter(plat::TexFilter::Bilinear);
    }
}
