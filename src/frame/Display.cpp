#include "frame/Display.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "frame/GameHeap.h"
#include "frame/Matrix34.h"
#include "frame/Palettes.h"
#include "frame/ScreenFont.h"
#include "frame/StartUp.h"
#include "platform/voodoo/Voodoo3D.h"
#include "platform/window/Window.h"
#include "render/AngleTables.h"
#include "render/FrameRender.h"
#include "render/GlideServices.h"
#include "render/GlideStart.h"
#include "render/ModelSubmit.h"
#include "render/SkyTexture.h"
#include "tank/GameMode.h"
#include "tank/HudLayout.h"
#include "tank/HudMessages.h"
#include "tank/HudMode.h"
#include "tank/PointerPosition.h"
#include "world/TickLoop.h"

int32_t gScreenWidth = 640, gScreenHeight = 480;
int32_t gViewportX = 0, gViewportY = 0;
int32_t gClipLeft = 0, gClipTop = 0, gClipRight = 639, gClipBottom = 479;
int32_t gModeWidth = 640, gModeHeight = 480;
int32_t gHighResolution = 1;
int32_t gSkyLayerEnabled = 0;
float gCloudOffset = 0.0f;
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
int32_t gViewDistance = 17000;
int32_t gDynamicLights = 0;
int32_t gSkyLayerOption = 1;
int32_t gSpotLightPass1 = 1;
int32_t gSpotLightPass2 = 0;
int32_t gSmokePuffs = 1;
int32_t gDebrisOn = 1;
int32_t gSpriteOption = 1;

static int32_t gSavedClip[4] = {0, 0, 640, 480};
static void* gScratchBuffer = nullptr;

void SetDisplayObject(plat::Display2D* display) {
    gDirectDraw = display;
}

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

int32_t RecreateDirectDraw() {
    if (!gDirectDraw) return 0;
    return gDirectDraw->SetCooperativeLevel(plat::Display2D::kExclusive) ? 1 : 0;
}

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
    if (!*slot) {
        const bool small = which == 2;
        *slot = gDirectDraw->CreateSurface(small ? 160 : gScreenWidth, small ? 120 : gScreenHeight).release();
    }
    return *slot;
}

void ReleaseDisplaySurfaces() {
    ReleaseDisplayPalette();
    if (gDirectDraw) gDirectDraw->ReleaseFlipChain();
    PublishSurfaces(nullptr, nullptr, 1);
    for (int32_t which = 0; which < 4; ++which) {
        plat::Surface8** slot = OffscreenSlot(which);
        delete *slot;
        *slot = nullptr;
    }
    FreeGlideOverlays();
}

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
    gClipRight = gSurfaceDesc.m_width ? gSurfaceDesc.m_width : gScreenWidth;
    gClipBottom = gSurfaceDesc.m_height ? gSurfaceDesc.m_height : gScreenHeight;
}

void PopClipRect() {
    gClipLeft = gSavedClip[0];
    gClipTop = gSavedClip[1];
    gClipRight = gSavedClip[2];
    gClipBottom = gSavedClip[3];
}

void LockBackBuffer(plat::Surface8* surface) {
    plat::Surface8::Locked locked;
    if (!surface || !surface->Lock(&locked)) return;
    if (locked.bitsPerPixel != 8) {
        surface->Unlock();
        return;
    }
    gSurfaceDesc.m_surface = locked.px;
    gSurfaceDesc.m_pitch = locked.pitch;
    gSurfaceDesc.m_width = locked.width;
    gSurfaceDesc.m_height = locked.height;
    gSurfaceDesc.m_bitsPerPixel = 8;
    SaveClip();
    gClipLeft = 0;
    gClipTop = 0;
    gClipRight = locked.width;
    gClipBottom = locked.height;
}

void UnlockBackBuffer(plat::Surface8* surface) {
    if (surface) {
        surface->Unlock();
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

void GetCursorPosInView(CursorPoint* out) {
    int32_t x, y;
    plat::GameWindow().GetCursorPos(x, y);
    out->x = std::clamp(x - gViewportX, 0, std::max(gScreenWidth - 1, 0));
    out->y = std::clamp(y - gViewportY, 0, std::max(gScreenHeight - 1, 0));
}

void DrawCursorCross() {
    int32_t x, y;
    plat::GameWindow().GetCursorPos(x, y);
    x = std::clamp(x, 0, gScreenWidth - 1);
    y = std::clamp(y, 0, gScreenHeight - 1);
    GlideDrawLine2D(static_cast<float>(x - 5), static_cast<float>(y), static_cast<float>(x + 4),
                    static_cast<float>(y), 169);
    GlideDrawLine2D(static_cast<float>(x), static_cast<float>(y - 5), static_cast<float>(x),
                    static_cast<float>(y + 4), 169);
}

void BeginGlideFrame() {
    BeginTextureFrame();
    ClearGlideView(1);
    if (gSkyLayerEnabled) DrawSkyLayer();
}

namespace {

// The fog colour in the card's colour format (red in the low byte).
constexpr uint32_t kViewClearColour = 0xAF9471;

// Covers a screen rectangle with one quad at 1/w 65536, under the state the caller set.
void CoverRect(float left, float top, float right, float bottom) {
    plat::VVertex quad[4];
    const float xs[4] = {left, right, right, left}, ys[4] = {top, top, bottom, bottom};
    for (int i = 0; i < 4; ++i) {
        quad[i].x = static_cast<float>(static_cast<int32_t>(xs[i]));
        quad[i].y = static_cast<float>(static_cast<int32_t>(ys[i]));
        quad[i].oow = 65536.0f;
    }
    GlideDrawPolygon(4, quad);
}

// Snaps a screen coordinate to 1/16 pixel, as the card's set-up expects.
float SnapSixteenth(float v) {
    volatile float shifted = v + 524288.0f;
    return shifted - 524288.0f;
}

constexpr int32_t kCloudGrid = 6, kCloudQuads = 25;
ScreenVertex gCloudVertices[kCloudGrid * kCloudGrid];
ScreenVertex gCloudWork[kCloudGrid * kCloudGrid];
ScreenVertex* gCloudCorners[kCloudQuads][4];
float gCloudCoords[kCloudQuads][8];
PolygonRecord gCloudPolygons[kCloudQuads];

} // namespace

void DrawSkyLayer() {
    plat::Voodoo3D& card = GameCard();
    card.SetTextureCombine(plat::TexCombine::Decal);
    card.SetColorCombine(plat::CombineFn::ScaleOther, plat::CombineFactor::One, plat::CombineLocal::Constant,
                         plat::CombineOther::Texture, false);
    card.SetAlphaBlend(false);
    card.SetAlphaCombine(plat::CombineFn::Zero, plat::CombineFactor::Zero, plat::CombineLocal::Constant,
                         plat::CombineOther::Constant, false);
    card.SetDepthMode(plat::DepthMode::WBuffer);
    card.SetDepthFunction(plat::Cmp::Less);
    card.SetDepthMask(false);
    card.SetDither(true);

    if (gSkyTexture) {
        if (!gSkyTexture->resident) DownloadTexture(gSkyTexture);
        gSkyTexture->frameStamp = gTextureFrame;
        card.SetTextureSource(gSkyTexture->startAddress, gSkyTexture->info);
    }
    card.SetTextureClamp(plat::TexClamp::Wrap, plat::TexClamp::Wrap);

    gCloudOffset += 0.1f;
    if (gCloudOffset > 256.0f) gCloudOffset -= 256.0f;

    if (gCurrentCamera) {
        const float camX = gCurrentCamera->m_position[0], camY = gCurrentCamera->m_position[1],
                    camZ = gCurrentCamera->m_position[2];
        // The texture origin repeats every 200000 units so that the coordinates stay small.
        const float u =
            static_cast<float>((camX - std::floor(camX / 200000.0f) * 200000.0f) * 0.00128f) + gCloudOffset;
        const float v =
            static_cast<float>((camZ - std::floor(camZ / 200000.0f) * 200000.0f) * 0.00128f) + gCloudOffset;
        for (int32_t row = 0; row < kCloudGrid; ++row)
            for (int32_t column = 0; column < kCloudGrid; ++column)
                gCloudVertices[row * kCloudGrid + column] = {camX - 20000.0f + 8000.0f * column,
                                                             camY + 1500.0f, camZ - 20000.0f + 8000.0f * row,
                                                             0.0f};
        for (int32_t row = 0; row < kCloudGrid - 1; ++row) {
            for (int32_t column = 0; column < kCloudGrid - 1; ++column) {
                const int32_t q = row * (kCloudGrid - 1) + column;
                const int32_t corner[4] = {row * kCloudGrid + column, row * kCloudGrid + column + 1,
                                           (row + 1) * kCloudGrid + column + 1,
                                           (row + 1) * kCloudGrid + column};
                for (int i = 0; i < 4; ++i) gCloudCorners[q][i] = &gCloudWork[corner[i]];
                const float coords[8] = {u, v, u + 256.0f, v, u + 256.0f, v + 256.0f, u, v + 256.0f};
                std::memcpy(gCloudCoords[q], coords, sizeof coords);
                PolygonRecord& polygon = gCloudPolygons[q];
                polygon = PolygonRecord{};
                polygon.vertexCount = 4;
                polygon.vertices = gCloudCorners[q];
                polygon.coords = gCloudCoords[q];
            }
        }

        // Tilt the plane by 100 angle units about the camera's own heading: R = Rz(-yaw) Rx(100) Rz(yaw).
        const int32_t yaw = gCurrentCamera->m_yaw;
        const float s = SinOf(yaw), c = CosOf(yaw), sp = SinOf(100), cp = CosOf(100);
        const Matrix34 tilt = {{{c * c + cp * s * s, cp * c * s - s * c, -sp * s, 0.0f},
                                {cp * s * c - s * c, s * s + cp * c * c, -sp * c, 0.0f},
                                {sp * s, sp * c, cp, 0.0f}}};
        Matrix34 composite;
        MultiplyMatrix34(&composite, &tilt, &gViewMatrix);

        // The cloud plane goes through the model pipeline on a list of its own; whatever the frame
        // has gathered there already is put back afterwards.
        PolygonRecord* const frameObjects = gObjectPolygonList;
        gObjectPolygonList = nullptr;
        SubmitModelPolygons(&composite, 5, static_cast<float>(gViewDistance - 512), nullptr, 0.0f,
                            gCloudVertices, gCloudWork, kCloudGrid * kCloudGrid, gCloudPolygons, kCloudQuads,
                            nullptr, nullptr);
        plat::VVertex corners[32];
        for (const PolygonRecord* polygon = gObjectPolygonList; polygon; polygon = polygon->next) {
            const int32_t count = std::min(polygon->vertexCount, 32);
            for (int32_t i = 0; i < count; ++i) {
                const ScreenVertex* vertex = polygon->vertices[i];
                corners[i] = plat::VVertex{};
                corners[i].x = SnapSixteenth(vertex->x);
                corners[i].y = SnapSixteenth(vertex->y);
                corners[i].oow = vertex->z;
                corners[i].sow = polygon->coords ? polygon->coords[2 * i] : 0.0f;
                corners[i].tow = polygon->coords ? polygon->coords[2 * i + 1] : 0.0f;
            }
            GlideDrawPolygon(count, corners);
        }
        gObjectPolygonList = frameObjects;
    }
    card.SetTextureClamp(plat::TexClamp::Clamp, plat::TexClamp::Clamp);
}

void ClearGlideView(int32_t viewOnly) {
    plat::Voodoo3D& card = GameCard();
    if (!viewOnly) {
        card.SetDepthMode(plat::DepthMode::WBuffer);
        card.SetDepthMask(true);
        card.Clear(kViewClearColour, 0, 0xFFFF);
        return;
    }
    // Compare-to-bias with bias 0: every view pixel that an overlay has not claimed at the nearest
    // depth takes the fog colour and, from the quad's 1/w of 65536, the farthest depth. Overlay
    // pixels keep both, so nothing has to redraw them.
    card.SetAlphaBlend(false);
    card.SetAlphaCombine(plat::CombineFn::Zero, plat::CombineFactor::Zero, plat::CombineLocal::Constant,
                         plat::CombineOther::Constant, false);
    card.SetTextureCombine(plat::TexCombine::Zero);
    card.SetDepthMode(plat::DepthMode::WBufferCompareToBias);
    card.SetDepthFunction(plat::Cmp::NotEqual);
    card.SetDepthBias(0);
    card.SetDepthMask(true);
    card.SetColorCombine(plat::CombineFn::Local, plat::CombineFactor::Zero, plat::CombineLocal::Constant,
                         plat::CombineOther::Constant, false);
    card.SetConstantColor(kViewClearColour);
    CoverRect(gViewWindow.left, gViewWindow.top, gViewWindow.right, gViewWindow.bottom);
    if (gGameMode == 7) {
        for (const HudRect* area : {&gOverheadMapArea, &gOverheadMapSmallView})
            CoverRect(static_cast<float>(area->left), static_cast<float>(area->top),
                      static_cast<float>(area->right), static_cast<float>(area->bottom));
    }
}

void BeginScene() {}
void EndScene() {}

void SwapBuffers() {
    GameCard().Swap(true);
    if (gPrimarySurface && gDirectDraw) gDirectDraw->Flip();
}

void ResetScreenLayout(int32_t) {
    gLayoutResetting = 1;
    gModeWidth = 640;
    gModeHeight = 480;
    gHighResolution = 1;
    LayoutOverheadMap(1);
    LayoutCallInMenu(1);
    LayoutWeaponPanel(1);
    if (gHudMessages) gHudMessages->Reset();
    ResetRadar();
    RefreshHudView();
    gPointerX = gScreenWidth / 2;
    gPointerY = gScreenHeight / 2;
    plat::GameWindow().SetCursorPos(gPointerX, gPointerY);
    SetViewCenter();
    ResetHudTracking();
    ApplyHudViewInset();
    SetTextWindow(0, 0, gScreenWidth, gScreenHeight);
    gLayoutResetting = 0;
}

void SetSkyLayerEnabled(int32_t flag) {
    gSkyLayerEnabled = flag;
}
void NoOpDisplayHook() {}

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
    gSpotLightPass1 = 1;
    gSpotLightPass2 = 0;
    gSmokePuffs = 1;
    gDebrisOn = 1;
    gSpriteOption = 1;
}

void SetGameOption(int32_t option, int32_t value) {
    switch (option) {
    case 0:
        gScreenLayoutOption = value;
        break;
    case 1:
        gViewScale = static_cast<float>(value * 0.01);
        if (gViewScale < 0.1f) gViewScale = 0.1f;
        if (gViewScale > 1.0f) gViewScale = 1.0f;
        SetHudMode(gHudMode);
        break;
    case 2:
        gTerrainDetail = value;
        break;
    case 3:
        gFieldOfView = static_cast<float>(value);
        gHalfFieldOfView = gFieldOfView * 0.5f;
        break;
    case 4:
        gViewDistance = value;
        break;
    case 5:
        gDynamicLights = value;
        break;
    case 6:
        gSkyLayerOption = value;
        break;
    case 7:
        gSpotLightPass1 = value;
        break;
    case 8:
        gSpotLightPass2 = value;
        break;
    case 9:
        gSmokePuffs = value;
        break;
    case 10:
        gDebrisOn = value;
        break;
    case 11:
        gSpriteOption = value;
        break;
    default:
        break;
    }
}

int32_t GetGameOption(int32_t option) {
    switch (option) {
    case 0:
        return gScreenLayoutOption;
    case 1:
        return static_cast<int32_t>(gViewScale * 100.0);
    case 2:
        return gTerrainDetail;
    case 3:
        return static_cast<int32_t>(gFieldOfView);
    case 4:
        return gViewDistance;
    case 5:
        return gDynamicLights;
    case 6:
        return gSkyLayerOption;
    case 7:
        return gSpotLightPass1;
    case 8:
        return gSpotLightPass2;
    case 9:
        return gSmokePuffs;
    case 10:
        return gDebrisOn;
    case 11:
        return gSpriteOption;
    default:
        return 0;
    }
}

int32_t CreateScratchBuffer(int32_t width, int32_t height) {
    FreeScratchBuffer();
    uint64_t bytes =
        static_cast<uint64_t>(std::max(width, 0)) * static_cast<uint64_t>(std::max(height, 0)) * 2;
    if (bytes == 0 || bytes > 0x7FFFFF00u) return 0;
    gScratchBuffer = GameAlloc(static_cast<uint32_t>(bytes));
    return gScratchBuffer ? 1 : 0;
}

void* GetScratchBuffer() {
    return gScratchBuffer;
}

void FreeScratchBuffer() {
    GameFree(gScratchBuffer);
    gScratchBuffer = nullptr;
}
