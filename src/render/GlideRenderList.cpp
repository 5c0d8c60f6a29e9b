/*
 * Turns linked lists of projected polygon records into card draw calls. Each record's flags become
 * temporary state that is taken back before the next one, apart from swapped side colours, which
 * may last over several. A record without a texture record draws with the binding left before it,
 * so the cut into cover and rest looks for such records first. Pending sprites form a second list
 * through the same next links, sorted by 1/w and drawn by the same routine with the chroma key
 * off.
 */
#include "render/GlideRenderList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "frame/Display.h"
#include "platform/voodoo/Voodoo3D.h"
#include "render/FrameRender.h"
#include "render/GlideFrame.h"
#include "render/GlideServices.h"
#include "render/GlideStart.h"
#include "render/SkyTexture.h"
#include "render/TexturePalette.h"

PolygonRecord* gPendingSprites = nullptr;

namespace {

constexpr int32_t kMaxCorners = 32;

// Rule out kPolyPointKind first: a point record's texture field holds a colour number, not a
// pointer that can be followed.
TextureRecord* RecordOf(const PolygonRecord* p) {
    const TextureImage* image = p->texture;
    return image ? static_cast<TextureRecord*>(const_cast<void*>(image->pixels)) : nullptr;
}

// Draws with the texture bound before it (a point record, whose texture field holds its colour, or a
// polygon without a texture record).
bool InheritsTexture(const PolygonRecord* p) {
    return (p->flags & kPolyPointKind) || !RecordOf(p);
}

// What such a polygon writes hides what lay below it, and it writes depth wherever it writes colour:
// opaque texels (alpha 255 in every texel of these formats), no fade, no alpha test, no bias.
bool Covers(const PolygonRecord* p) {
    if (p->flags & (kPolyPointKind | kPolyFar | kPolyTransparent)) return false;
    const TextureRecord* record = RecordOf(p);
    if (!record || p->vertexCount < 3 || !p->vertices) return false;
    if (record->flags & (kTexDepthBias | kTexNoDepthWrite | kTexCompressed)) return false;
    return record->info.format == plat::TexFormat::P8 || record->info.format == plat::TexFormat::Rgb565;
}

// The screen rows in bands, each with the span of columns that the polygons kept in place reach.
class CoverBands {
public:
    static constexpr int32_t kBandRows = 8;
    // Rounded up so that a partial last band counts: 480 rows give (480 + 7) / 8 = 60 bands.
    static constexpr int32_t kBands = (plat::Voodoo3D::kHeight + kBandRows - 1) / kBandRows;

    // In an empty span lo lies above hi, so Meets finds nothing there and the first Add sets both
    // ends.
    CoverBands() {
        for (Span& s : m_bands) s = Span{INT32_MAX, INT32_MIN};
    }
    // The pixels the polygon can touch, a pixel wider all round; false when its corners are not
    // numbers (then it may touch anything).
    static bool Box(const PolygonRecord* p, int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1) {
        if (p->flags & kPolyPointKind || !p->vertices) return false;
        float left = 0, top = 0, right = 0, bottom = 0;
        const int32_t count = std::min(p->vertexCount, kMaxCorners);
        for (int32_t i = 0; i < count; ++i) {
            const float x = p->vertices[i]->x, y = p->vertices[i]->y;
            if (!(std::isfinite(x) && std::isfinite(y))) return false;
            left = i ? std::min(left, x) : x;
            right = i ? std::max(right, x) : x;
            top = i ? std::min(top, y) : y;
            bottom = i ? std::max(bottom, y) : y;
        }
        // The clamp keeps the conversions to int32_t in range for huge coordinates. Corners from x
        // 10.2 to 20.5 give 10 - 1 = 9 and 21 + 1 = 22.
        constexpr float kLimit = 16384.0f;
        *x0 = static_cast<int32_t>(std::floor(std::clamp(left, -kLimit, kLimit))) - 1;
        *x1 = static_cast<int32_t>(std::ceil(std::clamp(right, -kLimit, kLimit))) + 1;
        *y0 = static_cast<int32_t>(std::floor(std::clamp(top, -kLimit, kLimit))) - 1;
        *y1 = static_cast<int32_t>(std::ceil(std::clamp(bottom, -kLimit, kLimit))) + 1;
        return true;
    }
    // Errs towards true: a shared band with overlapping columns counts even if the polygons' rows
    // differ, and so does an unknown extent. An error this way merely holds a polygon back.
    bool Meets(const PolygonRecord* p) const {
        int32_t x0, y0, x1, y1;
        if (!Box(p, &x0, &y0, &x1, &y1)) return true;
        for (int32_t b = BandOf(y0); b <= BandOf(y1); ++b)
            if (x0 <= m_bands[b].hi && m_bands[b].lo <= x1) return true;
        return false;
    }
    void Add(const PolygonRecord* p) {
        // Box writes its results only on success, so a polygon without a usable extent keeps these
        // values and blocks the full width of every band.
        int32_t x0 = INT32_MIN / 2, y0 = 0, x1 = INT32_MAX / 2, y1 = plat::Voodoo3D::kHeight;
        Box(p, &x0, &y0, &x1, &y1);
        for (int32_t b = BandOf(y0); b <= BandOf(y1); ++b) {
            m_bands[b].lo = std::min(m_bands[b].lo, x0);
            m_bands[b].hi = std::max(m_bands[b].hi, x1);
        }
    }

private:
    struct Span {
        int32_t lo, hi;
    };
    static int32_t BandOf(int32_t y) { return std::clamp(y / kBandRows, 0, kBands - 1); }
    Span m_bands[kBands];
};

using plat::CombineFactor;
using plat::CombineFn;
using plat::CombineLocal;
using plat::CombineOther;

// The texture palette entries that take a side's colours.
constexpr uint8_t kSideColourEntries[4] = {251, 252, 251, 252};

const uint8_t* PaletteEntry(int32_t index) {
    return reinterpret_cast<const uint8_t*>(&gTexturePalette[index & 255]);
}

void RestoreSideColours(plat::Voodoo3D& card) {
    for (uint8_t e : kSideColourEntries) card.Tmu().DownloadPalette(e, e, PaletteEntry(e));
}

void AlphaFrom(plat::Voodoo3D& card, CombineOther other) {
    card.SetAlphaCombine(CombineFn::ScaleOther, CombineFactor::One, CombineLocal::Constant, other, false);
}

// The corner colour is a darkening, not a brightness: the texel is multiplied by one minus it, so
// level 0 leaves it as it is, 51 takes a fifth away and 255 gives black.
void TextureDarkened(plat::Voodoo3D& card) {
    card.SetColorCombine(CombineFn::ScaleOther, CombineFactor::OneMinusLocal, CombineLocal::Iterated,
                         CombineOther::Texture, false);
}

// A darkening level as the card takes it: held to 0..255 when the coordinates are perspective ones.
float DarkeningOf(float level, bool clamp) {
    if (!clamp) return level;
    if (std::signbit(level) && level != 0.0f) return 0.0f;
    return level > 255.0f ? 255.0f : level;
}

} // namespace

// Expects projected corners, with 1/w in z and the darkening level in w. State that a branch adds
// inside the loop must be taken back at the loop's end.
void GlideDrawSpriteList(PolygonRecord* list) {
    plat::Voodoo3D& card = GameCard();
    const float farDistance = static_cast<float>(gViewDistance);
    // The fade is linear in 1/w. At farDistance - 512 the alpha is 255, at farDistance + 512 it is
    // 255 - 256 = -1, held to 0. k0 is negative, so nearer corners exceed 255 and are clamped. The
    // view distance must be above 512.
    const float a0 = 1.0f / (farDistance - 512.0f);
    const float k0 = 256.0f / (1.0f / (farDistance + 512.0f) - a0);

    card.SetTextureCombine(plat::TexCombine::Decal);
    TextureDarkened(card);
    AlphaFrom(card, CombineOther::Texture);
    card.SetAlphaBlend(true);
    card.SetDepthMode(plat::DepthMode::WBuffer);
    card.SetDepthFunction(plat::Cmp::Less);
    card.SetDepthMask(true);
    card.SetDither(true);
    // Neighbouring polygons with the same shade table load it once. Both variables must change
    // together with the palette entries they describe.
    bool swapped = false;
    const uint8_t* lastTable = nullptr;

    plat::VVertex corners[kMaxCorners];
    for (PolygonRecord* p = list; p; p = p->next) {
        if (p->flags & kPolyPointKind) {
            if (swapped) RestoreSideColours(card);
            swapped = false;
            lastTable = nullptr;
            // This call changes the colour combine and restores it, so the loop can go on without
            // setting it again.
            GlideDrawPointRecord(p);
            continue;
        }
        const TextureImage* image = p->texture;
        TextureRecord* record =
            image ? static_cast<TextureRecord*>(const_cast<void*>(image->pixels)) : nullptr;
        uint32_t textureFlags = 0;
        if (record) {
            // The download comes first because the binding below needs the texture's place in card
            // memory.
            if (!record->resident) DownloadTexture(record);
            record->frameStamp = gTextureFrame;
            card.SetTextureSource(record->startAddress, record->info);
            textureFlags = record->flags;
        }
        if (p->flags & kPolyFar) AlphaFrom(card, CombineOther::Iterated);
        if (p->flags & kPolyShaded) {
            const uint8_t* table = p->shadeTable;
            if (table && (!swapped || table != lastTable)) {
                for (int32_t i = 0; i < 4; ++i)
                    card.Tmu().DownloadPalette(kSideColourEntries[i], kSideColourEntries[i],
                                               PaletteEntry(table[i]));
                swapped = true;
                lastTable = table;
            }
        } else if (swapped) {
            RestoreSideColours(card);
            swapped = false;
            lastTable = nullptr;
        }
        if (textureFlags & kTexDepthBias) card.SetDepthBias(-512);
        if (textureFlags & kTexPointSampled) card.SetTextureFilter(plat::TexFilter::Point);
        if ((textureFlags & kTexCompressed) && record->ncc) card.Tmu().DownloadNcc(0, record->ncc);
        // A kTexNoDepthWrite texture leaves no depth behind and needs no test. Another transparent
        // polygon writes depth, so its see-through texels must be rejected or they would hide what
        // is drawn behind them later.
        const bool alphaTest = !(textureFlags & kTexNoDepthWrite) && (p->flags & kPolyTransparent);
        if (textureFlags & kTexNoDepthWrite) {
            card.SetDepthMask(false);
        } else if (alphaTest) {
            // The test reads the texture's alpha, over a distance fade's: a see-through texel stays
            // out and a solid one shows whole however far the polygon lies.
            AlphaFrom(card, CombineOther::Texture);
            // Passes alpha 255 alone, the reference that OpenGlideWindow sets.
            card.SetAlphaTest(plat::Cmp::Equal);
        }

        const int32_t w = image ? image->width : 1, h = image ? image->height : 1;
        // Stretches the longer side to 256 card units: a 64 by 32 image gives k = 4, so u = 31.8
        // becomes 127.2. The inner limit of 1 avoids dividing by zero.
        const float k = 256.0f / static_cast<float>(std::max<int32_t>(std::max(w, h), 1));
        const bool perspective = p->flags & kPolyPerspective;
        const bool lit = p->flags & kPolyLit;
        const int32_t count = std::min(p->vertexCount, kMaxCorners);
        for (int32_t i = 0; i < count; ++i) {
            const ScreenVertex& v = *p->vertices[i];
            plat::VVertex& c = corners[i];
            c = SnappedCorner(v);
            const float level = lit ? DarkeningOf(v.w, perspective) : 0.0f;
            c.r = c.g = c.b = level;
            // Only a textured polygon's list holds pairs (a colour ramp's holds one value a corner):
            // any other takes the texture's first texel.
            const float u = (p->flags & kPolyTextured) && p->coords ? p->coords[2 * i] : 0.0f;
            const float t = (p->flags & kPolyTextured) && p->coords ? p->coords[2 * i + 1] : 0.0f;
            // The card takes coordinates multiplied by 1/w. Those of a kPolyPerspective polygon
            // arrive that way; for the others v.z is multiplied in here.
            c.sow = perspective ? u * k : u * k * v.z;
            c.tow = perspective ? t * k : t * k * v.z;
            if (p->flags & kPolyFar) c.a = std::clamp(255.0f - (v.z - a0) * k0, 0.0f, 255.0f);
        }
        GlideDrawCorners(count, corners);

        if (alphaTest) card.SetAlphaTest(plat::Cmp::Always);
        if (p->flags & kPolyFar) {
            AlphaFrom(card, CombineOther::Texture);
            card.SetDepthMask(true);
        }
        if (textureFlags & kTexDepthBias) card.SetDepthBias(0);
        if (textureFlags & kTexPointSampled) card.SetTextureFilter(plat::TexFilter::Bilinear);
        if (textureFlags & kTexNoDepthWrite) card.SetDepthMask(true);
    }
    if (swapped) RestoreSideColours(card);
}

// The record's fields are reused: vertices points to x, y, z triples, coords to one byte a point
// (zero skips it), and texture holds the palette index itself.
void GlideDrawPointRecord(const PolygonRecord* record) {
    plat::Voodoo3D& card = GameCard();
    const ViewWindow& view = gViewWindow;
    const float* points = reinterpret_cast<const float*>(record->vertices);
    const uint8_t* draw = reinterpret_cast<const uint8_t*>(record->coords);
    const uint8_t index = static_cast<uint8_t>(reinterpret_cast<uintptr_t>(record->texture));
    if (!points || !draw) return;
    card.SetColorCombine(CombineFn::ScaleOther, CombineFactor::One, CombineLocal::Constant,
                         CombineOther::Iterated, false);
    for (int32_t i = 0; i < record->vertexCount; ++i) {
        if (!draw[i]) continue;
        const float x = points[3 * i], y = points[3 * i + 1], z = points[3 * i + 2];
        // Written as a negated range so that a NaN depth is rejected too; the lower limit keeps
        // the divisions below away from zero.
        if (!(z >= 100.0f && z <= 15000.0f)) continue;
        const float sx = view.centreX - x * view.focal / z;
        const float sy = view.centreY - y * view.focal * view.aspect / z;
        if (!(sx >= view.leftInt && sx < view.rightInt && sy >= view.topInt && sy < view.bottomInt)) continue;
        plat::VVertex v{};
        v.x = SnapSixteenth(sx);
        v.y = SnapSixteenth(sy);
        v.r = PaletteRed(index);
        v.g = PaletteGreen(index);
        v.b = PaletteBlue(index);
        v.a = 255.0f;
        v.oow = 1.0f / z;
        card.DrawPoint(v);
    }
    // The list drawer sets this combine once, before its loop, so the polygons that follow depend
    // on its return here.
    TextureDarkened(card);
}

// Forgets the list without freeing its records. Drawing does not empty it, so earlier sprites stay
// linked until this call.
void ClearPendingGlideSprites() {
    gPendingSprites = nullptr;
}

// Sorts by rising 1/w of the first corner: 0.0015 goes between 0.001 and 0.002. The record needs
// at least one projected corner, and its next link is overwritten.
void AddPendingGlideSprite(PolygonRecord* p) {
    auto key = [](const PolygonRecord* q) { return q->vertices[0]->z; };
    if (!gPendingSprites || key(gPendingSprites) > key(p)) {
        p->next = gPendingSprites;
        gPendingSprites = p;
        return;
    }
    PolygonRecord* at = gPendingSprites;
    while (at->next && key(at->next) < key(p)) at = at->next;
    p->next = at->next;
    at->next = p;
}

void DrawPendingGlideSprites() {
    if (!gPendingSprites) return;
    plat::Voodoo3D& card = GameCard();
    card.SetChromaKey(false);
    GlideDrawSpriteList(gPendingSprites);
    card.SetChromaKey(true);
}

void GlideDrawSpriteList() {
    GlideDrawSpriteList(gFramePolygonList);
}

// Relinks the records in place, so go on from the two returned heads, not the old one. For cover
// A, transparent B and cover C, C joins A if it does not meet B, and otherwise stays behind B.
CoverSplit SplitCover(PolygonRecord* list) {
    // Where a polygon takes the texture bound before it, only a leading run may move: the binding
    // it meets is then the same.
    bool inheriting = false;
    for (const PolygonRecord* p = list; p && !inheriting; p = p->next) inheriting = InheritsTexture(p);
    CoverSplit split;
    PolygonRecord** coverEnd = &split.cover;
    PolygonRecord** restEnd = &split.rest;
    CoverBands kept;
    for (PolygonRecord* p = list; p;) {
        PolygonRecord* next = p->next;
        // A polygon moves ahead of those kept in place only where it shares no pixel with an earlier
        // one of them: the order at every pixel stays as it was.
        const bool moves = Covers(p) && !(inheriting ? split.rest != nullptr : kept.Meets(p));
        if (moves) {
            *coverEnd = p;
            coverEnd = &p->next;
            split.lastCover = p;
        } else {
            *restEnd = p;
            restEnd = &p->next;
            if (!inheriting) kept.Add(p);
        }
        // Follows the uncut order, so RebindTexture can restore the binding that drawing the whole
        // list in order would have left.
        if (!InheritsTexture(p)) split.lastTextured = p;
        p = next;
    }
    *coverEnd = nullptr;
    *restEnd = nullptr;
    split.coverTail = coverEnd;
    return split;
}

// A CoverSplit that SplitCover has not filled has a null coverTail and is left alone.
void JoinCover(const CoverSplit& split) {
    if (split.coverTail) *split.coverTail = split.rest;
}

// Binds without downloading, so the texture must still be resident. Do not pass a point record;
// SplitCover keeps those out of lastCover and lastTextured.
void RebindTexture(const PolygonRecord* polygon) {
    TextureRecord* record = polygon ? RecordOf(polygon) : nullptr;
    if (!record) return;
    GameCard().SetTextureSource(record->startAddress, record->info);
}
