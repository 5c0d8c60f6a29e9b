/*
 * Keeps the display state that drawing code reads directly: screen, viewport and clip bounds, the
 * published surfaces, a description of the pixels being drawn to, and the game options. The
 * display object has to be set before off-screen surfaces can be made; they are created on first
 * request and stay until ReleaseDisplaySurfaces. Locking a surface points the description at its
 * pixels and opens the clip to its full size; unlocking turns the description to the back surface
 * and brings the saved clip back. Options go in through SetGameOption, which bounds some values
 * before storing them.
 */
#include "frame/Display.h"

#include <algorithm>
#include <cmath>

#include "frame/GameHeap.h"
#include "frame/HudLink.h"
#include "frame/Palettes.h"
#include "platform/window/Window.h"

int32_t gScreenWidth = 640, gScreenHeight = 480;
int32_t gViewportX = 0, gViewportY = 0;
int32_t gClipLeft = 0, gClipTop = 0, gClipRight = 639, gClipBottom = 479;
int32_t gModeWidth = 640, gModeHeight = 480;
int32_t gHighResolution = 1;
int32_t gCursorShown = 1; // the arrow is up at start; the window's first mode switch hides it
int32_t gGlideDrawing = 0;
float gHudHeight = 0.0f;
int32_t gBackBufferCount = 1;
plat::Display2D* gDirectDraw = nullptr;
plat::Surface8* gPrimarySurface = nullptr;
plat::Surface8* gBackSurface = nullptr;
plat::Surface8* gBackSurface2 = nullptr;
SurfaceDesc gSurfaceDesc;
plat::Surface8* gScreenSurfaces[2] = {nullptr, nullptr};
plat::Surface8* gSmallSurface = nullptr;
plat::Surface8* gExtraSurface = nullptr;

int32_t gScreenLayoutOption = 0;
float gViewScale = 1.0f;
int32_t gTerrainDetail = 1;
float gFieldOfView = 60.0f, gHalfFieldOfView = 30.0f;
int32_t gViewDistance = kStartViewDistance;
int32_t gDynamicLights = 0;
int32_t gSkyLayerOption = 1;
uint8_t gBackgroundColour = 0;
int32_t gSpotLightsOption = 1;
int32_t gShadowsOption = 0;
int32_t gSmokePuffs = 1;
int32_t gDebrisOn = 1;
int32_t gSpriteOption = 1;

// One slot, not a stack: PushFullScreenClip and LockBackBuffer both save here, so a second save
// before PopClipRect replaces the first.
static int32_t gSavedClip[4] = {0, 0, 640, 480};
static void* gScratchBuffer = nullptr;
static CardOverlayRelease gCardOverlayRelease = nullptr;

void SetDisplayObject(plat::Display2D* display) {
    gDirectDraw = display;
}

// Takes plain pointers without owning them. The description is filled from the primary surface,
// not the back one, and falls back to its defaults when there is no primary.
void PublishSurfaces(plat::Surface8* primary, plat::Surface8* back, int32_t backCount) {
    gPrimarySurface = primary;
    gBackSurface = back;
    gBackSurface2 = nullptr;
    gBackBufferCount = backCount;
    if (primary) {
        gSurfaceDesc.m_width = primary->Width();
        gSurfaceDesc.m_height = primary->Height();
        gSurfaceDesc.m_pitch = primary->Pitch();
        gSurfaceDesc.m_bitsPerPixel = 8;
        gSurfaceDesc.m_surface = primary->Pixels();
    } else {
        gSurfaceDesc = SurfaceDesc{};
    }
}

// Creates nothing: it asks the existing display for exclusive use again, and gives 0 when there is
// no display or the request is refused.
int32_t RecreateDirectDraw() {
    if (!gDirectDraw) return 0;
    return gDirectDraw->SetCooperativeLevel(plat::Display2D::kExclusive) ? 1 : 0;
}

// Gives the address of the global pointer, so that GetOffscreenSurface can fill the slot and
// ReleaseDisplaySurfaces can empty it. Numbers outside 0 to 3 give null.
static plat::Surface8** OffscreenSlot(int32_t which) {
    switch (which) {
    case 0:
        return &gScreenSurfaces[0];
    case 1:
        return &gScreenSurfaces[1];
    case 2:
        return &gSmallSurface;
    case 3:
        return &gExtraSurface;
    default:
        return nullptr;
    }
}

plat::Surface8* GetOffscreenSurface(int32_t which) {
    plat::Surface8** slot = OffscreenSlot(which);
    if (!slot || !gDirectDraw) return nullptr;
    // The size is fixed when the surface is made. After a change of screen size the slot keeps its
    // old surface until ReleaseDisplaySurfaces empties it. The global takes over ownership here,
    // so callers must not delete the result.
    if (!*slot) {
        const bool small = which == 2;
        *slot = gDirectDraw->CreateSurface(small ? 160 : gScreenWidth, small ? 120 : gScreenHeight).release();
    }
    return *slot;
}

void SetCardOverlayRelease(CardOverlayRelease release) {
    gCardOverlayRelease = release;
}

void ReleaseDisplaySurfaces() {
    ReleaseDisplayPalette();
    if (gDirectDraw) gDirectDraw->ReleaseFlipChain();
    // Clears the published pointers and the description, which would otherwise still refer to
    // surfaces of the released flip chain.
    PublishSurfaces(nullptr, nullptr, 1);
    // The bound matches the slots OffscreenSlot knows; a new slot must be added in both places.
    // Slots never used hold null, which delete accepts.
    for (int32_t which = 0; which < 4; ++which) {
        plat::Surface8** slot = OffscreenSlot(which);
        delete *slot;
        *slot = nullptr;
    }
    if (gCardOverlayRelease) gCardOverlayRelease();
}

void SetBackgroundColour(uint8_t colour) {
    gBackgroundColour = colour;
}

// Each edge is first cut to the screen size, then raised to the viewport origin, so the origin
// wins if the two conflict. With a 640 wide screen and the origin at 0, edges of -20 and 700
// become 0 and 640. Edges given in reverse order are not swapped.
void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    gClipLeft = std::max(std::min(left, gScreenWidth), gViewportX);
    gClipRight = std::max(std::min(right, gScreenWidth), gViewportX);
    gClipTop = std::max(std::min(top, gScreenHeight), gViewportY);
    gClipBottom = std::max(std::min(bottom, gScreenHeight), gViewportY);
}

static void SaveClip() {
    gSavedClip[0] = gClipLeft;
    gSavedClip[1] = gClipTop;
    gSavedClip[2] = gClipRight;
    gSavedClip[3] = gClipBottom;
}

void PushFullScreenClip() {
    SaveClip();
    gClipLeft = 0;
    gClipTop = 0;
    // A width or height of 0 means that no surface is described yet; the screen size stands in for
    // it.
    gClipRight = gSurfaceDesc.m_width ? gSurfaceDesc.m_width : gScreenWidth;
    gClipBottom = gSurfaceDesc.m_height ? gSurfaceDesc.m_height : gScreenHeight;
}

void PopClipRect() {
    gClipLeft = gSavedClip[0];
    gClipTop = gSavedClip[1];
    gClipRight = gSavedClip[2];
    gClipBottom = gSavedClip[3];
}

void BeginScene() {}
void EndScene() {}

void LockBackBuffer(plat::Surface8* surface) {
    plat::Surface8::Locked locked;
    if (!surface || !surface->Lock(&locked)) return;
    // The drawing routines write one byte per pixel, so a surface of another depth is unlocked
    // again at once, with the description and clip unchanged.
    if (locked.bitsPerPixel != 8) {
        surface->Unlock();
        return;
    }
    gSurfaceDesc.m_surface = locked.px;
    gSurfaceDesc.m_pitch = locked.pitch;
    gSurfaceDesc.m_width = locked.width;
    gSurfaceDesc.m_height = locked.height;
    gSurfaceDesc.m_bitsPerPixel = 8;
    // Saved only after the lock has succeeded, so a refused surface does not overwrite a clip
    // saved earlier.
    SaveClip();
    gClipLeft = 0;
    gClipTop = 0;
    gClipRight = locked.width;
    gClipBottom = locked.height;
}

void UnlockBackBuffer(plat::Surface8* surface) {
    if (surface) {
        surface->Unlock();
        // The locked pixel pointer must not be used after the unlock, so the description moves to
        // the back surface. Without one it keeps the old values.
        if (gBackSurface) {
            gSurfaceDesc.m_surface = gBackSurface->Pixels();
            gSurfaceDesc.m_pitch = gBackSurface->Pitch();
            gSurfaceDesc.m_width = gBackSurface->Width();
            gSurfaceDesc.m_height = gBackSurface->Height();
        }
    }
    PopClipRect();
}

void GetSurfaceDesc(SurfaceDesc* destination) {
    if (destination) *destination = gSurfaceDesc;
}

void GetScreenSize(int32_t* width, int32_t* height) {
    *width = gScreenWidth;
    *height = gScreenHeight;
}

void GetViewportOrigin(int32_t* x, int32_t* y) {
    *x = gViewportX;
    *y = gViewportY;
}

plat::Display2D* GetDirectDraw() {
    return gDirectDraw;
}
plat::Surface8* GetPrimarySurface() {
    return gPrimarySurface;
}
plat::Surface8* GetBackSurface() {
    return gBackSurface;
}

void ShowArrowCursor() {
    gCursorShown = 1;
    plat::GameWindowQueue& window = plat::GameWindow();
    // HideCursor leaves the shape at None, so the arrow has to be set again as well as shown.
    window.SetCursor(plat::CursorShape::Arrow);
    window.ShowCursor(true);
}

// Takes the cursor away rather than counting the display down, so one ShowArrowCursor brings it
// back however often it was hidden. Returns the cursor that was set (a plat::CursorShape).
int32_t HideCursor() {
    plat::CursorShape previous = plat::GameWindow().SetCursor(plat::CursorShape::None);
    gCursorShown = 0;
    return static_cast<int32_t>(previous);
}

// Turns window coordinates into view coordinates and holds them on the screen: with a 640 wide
// screen and the origin at 0, an x of 700 gives 639. The inner max keeps the upper bound from
// falling below 0 when the size is 0, since std::clamp needs ordered bounds.
void GetCursorPosInView(CursorPoint* out) {
    int32_t x, y;
    plat::GameWindow().GetCursorPos(x, y);
    out->x = std::clamp(x - gViewportX, 0, std::max(gScreenWidth - 1, 0));
    out->y = std::clamp(y - gViewportY, 0, std::max(gScreenHeight - 1, 0));
}

void NoOpDisplayHook() {}

// Ends the clip above the HUD, dropping any fraction of the height: in a mode 480 high, a HUD of
// 96.5 gives a bottom of 384. It counts from the mode height, not the screen height, and the next
// SetClipRect replaces the result.
void SetHudHeight(float height) {
    gHudHeight = height;
    gClipBottom = gModeHeight - static_cast<int32_t>(height);
}

void ResetGameOptions() {
    gScreenLayoutOption = 0;
    gViewScale = 1.0f;
    gTerrainDetail = 1;
    gFieldOfView = 60.0f;
    gHalfFieldOfView = 30.0f;
    gViewDistance = 16000;
    gDynamicLights = 0;
    gSkyLayerOption = 1;
    gSpotLightsOption = 1;
    gShadowsOption = 0;
    gSmokePuffs = 1;
    gDebrisOn = 1;
    gSpriteOption = 1;
}

void SetGameOption(int32_t option, int32_t value) {
    switch (option) {
    case kOptionScreenLayout:
        gScreenLayoutOption = value;
        break;
    case kOptionScreenSize:
        // Per cent becomes a factor held between 0.1 and 1: 70 gives 0.7, 5 gives 0.1 and 150
        // gives 1.
        gViewScale = static_cast<float>(value * 0.01);
        if (gViewScale < 0.1f) gViewScale = 0.1f;
        if (gViewScale > 1.0f) gViewScale = 1.0f;
        // Called after the bounds are applied, so the HUD can read the final scale.
        Hud().ViewScaleChanged();
        break;
    case kOptionTerrainDetail:
        gTerrainDetail = value;
        break;
    case kOptionFieldOfView:
        // Any angle is kept as the option; the view set-up divides by the tangent of its half, which
        // is finite and above 0 only between the two bounds.
        gFieldOfView = static_cast<float>(value);
        // A field of 200 degrees would give a half of 100, which is held at 89.5, while
        // GetGameOption still reports 200.
        gHalfFieldOfView = std::clamp(gFieldOfView * 0.5f, kNarrowestHalfView, kWidestHalfView);
        break;
    case kOptionViewDistance:
        // The renderer adds its margins to the distance in whole numbers: held here, far past the
        // world's corners on either side, none of those sums can overflow.
        gViewDistance = std::clamp(value, -kFarthestView, kFarthestView);
        break;
    case kOptionDynamicLights:
        gDynamicLights = value;
        break;
    case kOptionSkyLayer:
        gSkyLayerOption = value;
        break;
    case kOptionSpotLights:
        gSpotLightsOption = value;
        break;
    case kOptionShadows:
        gShadowsOption = value;
        break;
    case kOptionSmokePuffs:
        gSmokePuffs = value;
        break;
    case kOptionDebris:
        gDebrisOn = value;
        break;
    case kOptionSprites:
        gSpriteOption = value;
        break;
    default:
        break;
    }
}

// Reports the stored value, which may differ from the one set: a screen size set to 5 reads back
// as 10. An unknown option gives 0, the same as an option that is switched off.
int32_t GetGameOption(int32_t option) {
    switch (option) {
    case kOptionScreenLayout:
        return gScreenLayoutOption;
    case kOptionScreenSize:
        // Rounded: 70 per cent is kept as 0.69999999f, and a cut would read it back as 69.
        return static_cast<int32_t>(std::lround(gViewScale * 100.0));
    case kOptionTerrainDetail:
        return gTerrainDetail;
    case kOptionFieldOfView:
        return static_cast<int32_t>(gFieldOfView);
    case kOptionViewDistance:
        return gViewDistance;
    case kOptionDynamicLights:
        return gDynamicLights;
    case kOptionSkyLayer:
        return gSkyLayerOption;
    case kOptionSpotLights:
        return gSpotLightsOption;
    case kOptionShadows:
        return gShadowsOption;
    case kOptionSmokePuffs:
        return gSmokePuffs;
    case kOptionDebris:
        return gDebrisOn;
    case kOptionSprites:
        return gSpriteOption;
    default:
        return 0;
    }
}

// Reserves two bytes for each cell, so 640 by 480 takes 614400 bytes. The old buffer goes first,
// so a failed call leaves none at all.
int32_t CreateScratchBuffer(int32_t width, int32_t height) {
    FreeScratchBuffer();
    uint64_t bytes =
        static_cast<uint64_t>(std::max(width, 0)) * static_cast<uint64_t>(std::max(height, 0)) * 2;
    // The product is taken in 64 bits, so it cannot wrap before this test, and what passes fits
    // the 32-bit size GameAlloc is given. A negative side counts as 0 and is refused.
    if (bytes == 0 || bytes > 0x7FFFFF00u) return 0;
    gScratchBuffer = GameAlloc(static_cast<uint32_t>(bytes));
    return gScratchBuffer ? 1 : 0;
}

void* GetScratchBuffer() {
    return gScratchBuffer;
}

// Pointers obtained earlier from GetScratchBuffer are dead after this call, and so after
// CreateScratchBuffer too, which calls it first.
void FreeScratchBuffer() {
    GameFree(gScratchBuffer);
    gScratchBuffer = nullptr;
}
