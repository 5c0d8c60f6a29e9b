#include "render/GlideOverlays.h"

#include <algorithm>
#include <cstring>

#include "frame/Bitmaps.h"
#include "frame/DebugPrint.h"
#include "frame/Display.h"
#include "frame/ExitCodes.h"
#include "frame/FatalError.h"
#include "frame/GameHeap.h"
#include "frame/ResourcePack.h"
#include "platform/voodoo/Voodoo3D.h"
#include "render/GlideBlits.h"
#include "render/GlideFrame.h"
#include "render/GlideServices.h"
#include "render/GlideStart.h"
#include "render/TextureImageLoad.h"
#include "render/TexturePalette.h"

uint8_t* gHudOverlayPixels = nullptr;
uint8_t* gCitadelOverlayPixels = nullptr;
uint8_t* gMapOverlayPixels = nullptr;
uint32_t gOverlayPalette[256] = {};
OverlayMapTexture gGohScreenTexture = {0, 0, nullptr};
OverlayMapTexture gOHMMapDataTexture = {0, 0, nullptr};
int32_t gOverheadMapSourceWidth = 0, gOverheadMapSourceHeight = 0;

namespace {

constexpr const char* kHudPicture = "data\\hud3dfx.bmp";
constexpr const char* kCitadelPicture = "data\\cith3dfx.bmp";
constexpr const char* kMapPicture = "data\\ohm3dfx.bmp";
constexpr float kOverlayDepth = 1.0f;
constexpr int32_t kCursorReach = 5; // the square restored round a cursor point: 5 pixels each way
constexpr int32_t kMapScreenCursor = 100;

struct DirtyPoints {
    int32_t x[2], y[2];
    int32_t buffer; // the buffer the next frame draws into
};
DirtyPoints gDirty = {{kMapScreenCursor, kMapScreenCursor}, {kMapScreenCursor, kMapScreenCursor}, 0};

// A 640 x 480 8-bit picture turned upright; null when it cannot be read or has another size.
uint8_t* LoadOverlayPicture(const char* name) {
    BitmapInfo info{};
    if (!LoadBitmapInfo(&info, name)) {
        DebugPrint("Picture %s %s: its screen is only cleared\n", name,
                   FindPackEntry(name) ? "does not read as an 8-bit bitmap" : "is missing");
        return nullptr;
    }
    if (info.m_width != kOverlayWidth || info.m_height != kOverlayHeight) {
        DebugPrint("Picture %s is %d x %d where its screen is %d x %d: the screen is only cleared\n", name,
                   info.m_width, info.m_height, kOverlayWidth, kOverlayHeight);
        GameFree(info.m_pixels);
        return nullptr;
    }
    uint8_t row[kOverlayWidth];
    for (int32_t r = 0; r < kOverlayHeight / 2; ++r) {
        uint8_t* top = info.m_pixels + r * kOverlayWidth;
        uint8_t* bottom = info.m_pixels + (kOverlayHeight - 1 - r) * kOverlayWidth;
        std::memcpy(row, top, kOverlayWidth);
        std::memcpy(top, bottom, kOverlayWidth);
        std::memcpy(bottom, row, kOverlayWidth);
    }
    return info.m_pixels;
}

void FreePicture(uint8_t** pixels) {
    GameFree(*pixels);
    *pixels = nullptr;
}

void FreeMapTexture(OverlayMapTexture* texture) {
    GameFree(texture->texBits);
    *texture = OverlayMapTexture{0, 0, nullptr};
}

// The screen picture that is up. The earlier build has one frame, cleared whole at every frame: the
// picture goes over each finished 3D view instead of staying in two colour buffers.
enum class ShownOverlay { kNone, kHud, kCitadel, kMap };
ShownOverlay gShownOverlay = ShownOverlay::kNone;

#if PYXEN_BUILD
bool IsMagenta(const uint32_t* palette, uint8_t index) {
    return (palette[index] & 0xFFFFFF) == kChromaKey;
}
#else
void DownloadPalette(const uint32_t* palette) {
    GameCard().Tmu().DownloadPalette(0, 255, reinterpret_cast<const uint8_t*>(palette));
}

// Both buffers cleared, then the picture blitted into each (none when it is missing).
void ShowInBothBuffers(const uint8_t* pixels) {
    plat::Voodoo3D& card = GameCard();
    {
        const CardDrawnAtOnce atOnce(card);
        ClearGlideView(0);
    }
    card.Swap(false);
    {
        const CardDrawnAtOnce atOnce(card);
        ClearGlideView(0);
        if (!pixels) return;
        GlideBlitFrameBuffer(pixels, kOverlayWidth);
    }
    card.Swap(false);
    GlideBlitFrameBuffer(pixels, kOverlayWidth);
}
#endif

// A new block for a map texture of the window's size; the process ends when the heap has no room.
void NewMapTexture(OverlayMapTexture* texture, int32_t width, int32_t height, const char* what) {
    FreeMapTexture(texture);
    texture->texBits = static_cast<uint8_t*>(GameAlloc(static_cast<uint32_t>(width) * height));
    if (!texture->texBits) {
        FatalError(kExitNoMapTexture, "no mo memory for %s.texBits\n", what);
    }
    texture->width = static_cast<int16_t>(width);
    texture->height = static_cast<int16_t>(height);
}

} // namespace

int32_t LoadGlideHudBitmaps() {
    FreeGlideHudBitmaps();
    gHudOverlayPixels = LoadOverlayPicture(kHudPicture);
    if (!gHudOverlayPixels) return 0;
    uint8_t table[kPaletteTableBytes];
    if (!ReadBitmapPalette(kHudPicture, table)) {
        FreePicture(&gHudOverlayPixels);
        return 0;
    }
    std::memcpy(gOverlayPalette, table, sizeof gOverlayPalette);
    gCitadelOverlayPixels = LoadOverlayPicture(kCitadelPicture);
    return gCitadelOverlayPixels ? 1 : 0;
}

void FreeGlideHudBitmaps() {
    FreePicture(&gHudOverlayPixels);
    FreePicture(&gCitadelOverlayPixels);
}

int32_t LoadGlideMapBitmap() {
    FreePicture(&gMapOverlayPixels);
    gMapOverlayPixels = LoadOverlayPicture(kMapPicture);
    return gMapOverlayPixels ? 1 : 0;
}

void FreeGlideMapBitmaps() {
    FreePicture(&gMapOverlayPixels);
    FreeMapTexture(&gOHMMapDataTexture);
    FreeMapTexture(&gGohScreenTexture);
    gOverheadMapSourceWidth = gOverheadMapSourceHeight = 0;
}

void AllocGlideOverlayTextures(const char* name, const int32_t* window, int32_t fogOfWar) {
    int32_t sw = 0, sh = 0;
    uint8_t* source = nullptr;
    // The level picture's size is this level's or, when its picture cannot be read, none: a saved
    // game writes the explored map at that size.
    gOverheadMapSourceWidth = gOverheadMapSourceHeight = 0;
    if (!window || !ReadTga8(&sw, &sh, &source, name)) return;
    gOverheadMapSourceWidth = sw;
    gOverheadMapSourceHeight = sh;
    const int32_t w = window[2] - window[0], h = window[3] - window[1];
    // An empty window, or one larger than a texture's sides hold, has no map to show.
    if (w <= 0 || h <= 0 || w > INT16_MAX || h > INT16_MAX) {
        GameFree(source);
        return;
    }
    NewMapTexture(&gGohScreenTexture, w, h, "gGohScreenTexture");
    OverlayMapTexture* target = &gGohScreenTexture;
    if (fogOfWar) {
        NewMapTexture(&gOHMMapDataTexture, w, h, "gOHMMapDataTexture");
        std::memset(gGohScreenTexture.texBits, 0, static_cast<size_t>(w) * h);
        target = &gOHMMapDataTexture;
    }
    // Nearest texel; the block is written from its last row up, which turns the image's rows over.
    const float xs = static_cast<float>(sw) / static_cast<float>(w);
    const float ys = static_cast<float>(sh) / static_cast<float>(h);
    for (int32_t i = 0; i < h; ++i) {
        const int32_t sourceRow = std::min(static_cast<int32_t>(static_cast<float>(i) * ys), sh - 1);
        const uint8_t* from = source + static_cast<int64_t>(sourceRow) * sw;
        uint8_t* to = target->texBits + static_cast<int64_t>(h - 1 - i) * w;
        for (int32_t j = 0; j < w; ++j)
            to[j] = from[std::min(static_cast<int32_t>(static_cast<float>(j) * xs), sw - 1)];
    }
    GameFree(source);
}

#if PYXEN_BUILD
void GlideShowOverlayScreen() {
    gShownOverlay = ShownOverlay::kHud;
}

void GlideShowCitadelScreen() {
    gShownOverlay = ShownOverlay::kCitadel;
}

void GlideShowMapScreen() {
    gShownOverlay = ShownOverlay::kMap;
    ResetOverlayDirtyPoints();
}

// The picture of the screen that is up and its palette (the HUD's and the tower's are in the overlay
// palette, the map's in the game palette); null when none is up or it is missing.
const uint8_t* ShownPicture(const uint32_t** palette) {
    *palette = gOverlayPalette;
    switch (gShownOverlay) {
    case ShownOverlay::kHud:
        return gHudOverlayPixels;
    case ShownOverlay::kCitadel:
        return gCitadelOverlayPixels;
    case ShownOverlay::kMap:
        *palette = gTexturePalette;
        return gMapOverlayPixels;
    case ShownOverlay::kNone:
        break;
    }
    return nullptr;
}

// The picture's pixels over the locked frame, its magenta ones left to what lies under them.
void DrawShownOverlay() {
    const uint32_t* palette = nullptr;
    const uint8_t* pixels = ShownPicture(&palette);
    uint8_t* frame = gSurfaceDesc.m_surface;
    if (!pixels || !frame) return;
    const int32_t width = std::min(gSurfaceDesc.m_width, kOverlayWidth);
    const int32_t height = std::min(gSurfaceDesc.m_height, kOverlayHeight);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* from = pixels + static_cast<int64_t>(y) * kOverlayWidth;
        uint8_t* to = frame + static_cast<int64_t>(y) * gSurfaceDesc.m_pitch;
        for (int32_t x = 0; x < width; ++x)
            if (!IsMagenta(palette, from[x])) to[x] = from[x];
    }
}

bool ShownPictureCovers(int32_t x, int32_t y) {
    const uint32_t* palette = nullptr;
    const uint8_t* pixels = ShownPicture(&palette);
    if (!pixels || x < 0 || y < 0 || x >= kOverlayWidth || y >= kOverlayHeight) return false;
    return !IsMagenta(palette, pixels[static_cast<int64_t>(y) * kOverlayWidth + x]);
}
#else
bool ShownPictureCovers(int32_t, int32_t) {
    return false;
}

void GlideShowOverlayScreen() {
    gShownOverlay = ShownOverlay::kHud;
    DownloadPalette(gOverlayPalette);
    ShowInBothBuffers(gHudOverlayPixels);
    DownloadPalette(gTexturePalette);
}

void GlideShowCitadelScreen() {
    gShownOverlay = ShownOverlay::kCitadel;
    DownloadPalette(gOverlayPalette);
    ShowInBothBuffers(gCitadelOverlayPixels);
    DownloadPalette(gTexturePalette);
}

void GlideShowMapScreen() {
    gShownOverlay = ShownOverlay::kMap;
    ShowInBothBuffers(gMapOverlayPixels);
    ResetOverlayDirtyPoints();
}
#endif

void HideOverlayScreens() {
    gShownOverlay = ShownOverlay::kNone;
}

void ShowOverlayScreenAgain() {
    switch (gShownOverlay) {
    case ShownOverlay::kHud:
        GlideShowOverlayScreen();
        break;
    case ShownOverlay::kCitadel:
        GlideShowCitadelScreen();
        break;
    case ShownOverlay::kMap:
        GlideShowMapScreen();
        break;
    case ShownOverlay::kNone:
        GlideSwapBuffers();
        break;
    }
}

void GlideBlitMapPicture() {
    GlideBlitFrameBuffer(gMapOverlayPixels, kOverlayWidth);
}

void ResetOverlayDirtyPoints() {
    gDirty = DirtyPoints{{kMapScreenCursor, kMapScreenCursor}, {kMapScreenCursor, kMapScreenCursor}, 0};
}

void SetOverlayDirtyRect(int32_t x, int32_t y) {
    gDirty.x[gDirty.buffer] = static_cast<int16_t>(x);
    gDirty.y[gDirty.buffer] = static_cast<int16_t>(y);
    gDirty.buffer = 1 - gDirty.buffer;
}

void RestoreOverlayRect(const uint8_t* pixels) {
    if (!pixels) return;
    const int32_t x = gDirty.x[gDirty.buffer], y = gDirty.y[gDirty.buffer];
    const BlitRect square{
        std::clamp(x - kCursorReach, 0, kOverlayWidth), std::clamp(y - kCursorReach, 0, kOverlayHeight),
        std::clamp(x + kCursorReach, 0, kOverlayWidth), std::clamp(y + kCursorReach, 0, kOverlayHeight)};
    if (square.right <= square.left || square.bottom <= square.top) return;
#if !PYXEN_BUILD
    GameCard().SetDepthMask(true);
#endif
    GlideBlitImageRect(square, square, BlitImage{kOverlayWidth, kOverlayHeight, pixels}, kOverlayDepth);
}
