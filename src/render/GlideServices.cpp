#include "render/GlideServices.h"

#include "frame/Display.h"
#include "frame/ScreenFont.h"
#include "platform/voodoo/Voodoo3D.h"
#include "render/GlideBlits.h"
#include "render/GlideFrame.h"
#include "render/GlideOverlays.h"
#include "render/GlideStart.h"
#include "render/PolygonRecord.h"
#include "render/SkyTexture.h"
#include "render/TexturePalette.h"

namespace {

// The card's back buffer while text is written into it.
uint16_t* gTextPixels = nullptr;
int32_t gTextStrideBytes = 0;

void PutTextPixel(int32_t x, int32_t y, uint8_t colour) {
    // Whatever the text's clipping says, nothing lands outside the locked frame buffer.
    if (x < 0 || y < 0 || x >= plat::Voodoo3D::kWidth || y >= plat::Voodoo3D::kHeight) return;
    gTextPixels[static_cast<int64_t>(y) * (gTextStrideBytes / 2) + x] = Palette565(colour);
}

} // namespace

// The sky's texels and mesh; the overlay tiles live in fixed buffers.
void FreeGlideOverlays() {
    FreeSkyTexture();
}

void DrawCardText(const char* text) {
    // The depth state the 2D drawing expects is restored whether the lock was given or not.
    plat::Voodoo3D& card = GameCard();
    card.SetDepthMode(plat::DepthMode::Off);
    card.SetDepthMask(false);
    if (auto view = card.LockFrame(plat::FrameBuffer::Back, plat::FrameAccess::WriteOnly)) {
        gTextPixels = view->px;
        gTextStrideBytes = view->strideBytes;
        WriteTextGlyphs(text, PutTextPixel);
        gTextPixels = nullptr;
        card.UnlockFrame(plat::FrameBuffer::Back, plat::FrameAccess::WriteOnly);
    }
    card.SetDepthMode(plat::DepthMode::WBuffer);
    card.SetDepthFunction(plat::Cmp::LEqual);
    card.SetDepthMask(true);
}

void GlideDrawCorners(int32_t count, const plat::VVertex* v) {
    if (count == 3)
        GameCard().DrawTriangle(v[0], v[1], v[2]);
    else if (count > 3)
        GlideDrawPolygon(count, v);
}

plat::VVertex SnappedCorner(const ScreenVertex& v) {
    plat::VVertex c{};
    c.x = SnapSixteenth(v.x);
    c.y = SnapSixteenth(v.y);
    c.oow = v.z;
    return c;
}

void GlideDrawPolygon(int32_t count, const plat::VVertex* v) {
    if (count < 3 || !v) return;
    plat::Voodoo3D& card = GameCard();
    auto before = [count](int32_t i) { return (i + count - 1) % count; };
    auto after = [count](int32_t i) { return (i + 1) % count; };
    int32_t top = 0;
    for (int32_t i = 1; i < count; ++i)
        if (v[i].y < v[top].y) top = i;
    int32_t left = before(top), right = after(top);
    card.DrawTriangle(v[top], v[left], v[right]);
    for (int32_t step = 0; step < count - 4; ++step) {
        const int32_t nextLeft = before(left), nextRight = after(right);
        if (v[nextRight].y > v[nextLeft].y) {
            card.DrawTriangle(v[left], v[nextLeft], v[right]);
            left = nextLeft;
        } else {
            card.DrawTriangle(v[right], v[left], v[nextRight]);
            right = nextRight;
        }
    }
    card.DrawTriangle(v[left], v[before(left)], v[right]);
}

#if PYXEN_BUILD
// The earlier build clears its one frame at every frame: leaving the overlay screens only stops their
// picture going over it.
void GlideSwapBuffers() {
    HideOverlayScreens();
}
#else
void GlideSwapBuffers() {
    HideOverlayScreens();
    plat::Voodoo3D& card = GameCard();
    // Both colour buffers end in the fog colour and the depth buffer at its farthest.
    card.SetDepthMask(true);
    card.Clear(kFogColour, 0, 0xFFFF);
    card.Swap(false);
    card.Clear(kFogColour, 0, 0xFFFF);
}
#endif

int32_t FirstTexelOf(const TextureImage* image) {
    if (!image || !image->pixels) return 0;
    if (!gGlideDrawing) return *static_cast<const uint8_t*>(image->pixels);
    // On the card's path the image holds the texture record; only an 8-bit format has a palette texel.
    const auto* record = static_cast<const TextureRecord*>(image->pixels);
    if (!record->info.data || record->info.format != plat::TexFormat::P8) return 0;
    return *static_cast<const uint8_t*>(record->info.data);
}

void DrawPolygonOutlines(const PolygonRecord* list, int32_t colour) {
    for (const PolygonRecord* polygon = list; polygon; polygon = polygon->next) {
        if (polygon->flags & kPolyPointKind) continue;
        int32_t index = colour;
        if (index == -1) {
            if (polygon->flags & kPolyTextured) {
                index = FirstTexelOf(polygon->texture);
            } else if (polygon->flags & kPolyColourRamp) {
                index = polygon->coords ? static_cast<int32_t>(polygon->coords[0]) : 0;
            } else {
                index = static_cast<int32_t>(polygon->colour & 0xFF);
            }
        }
        const int32_t count = polygon->vertexCount;
        if (count <= 0 || !polygon->vertices) continue;
        for (int32_t i = 0; i < count; ++i) {
            const ScreenVertex* a = polygon->vertices[i];
            const ScreenVertex* b = polygon->vertices[(i + 1) % count];
            if (!a || !b) continue;
            if (gGlideDrawing) {
                GlideDrawLine2D(a->x, a->y, b->x, b->y, index);
            } else {
                DrawLineClipped(static_cast<int32_t>(a->x), static_cast<int32_t>(a->y),
                                static_cast<int32_t>(b->x), static_cast<int32_t>(b->y),
                                static_cast<uint8_t>(index));
            }
        }
    }
}

void BlitImageClipped(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t, int32_t width,
                      int32_t height, int32_t, int32_t, const uint8_t* pixels) {
    if (left >= gClipRight || right < gClipLeft || top >= gClipBottom || bottom < gClipTop) return;
    if (left < gClipLeft) left = gClipLeft;
    if (top < gClipTop) top = gClipTop;
    if (right > gClipRight - 1) right = gClipRight - 1;
    if (bottom > gClipBottom - 1) bottom = gClipBottom - 1;
    GlideBlitImage(left, top, right, bottom, 0, width, height, 0, 0, pixels);
}
