#include "render/GlideFrame.h"

#include <algorithm>

#include "frame/Display.h"
#include "platform/voodoo/Voodoo3D.h"
#include "platform/window/Window.h"
#include "render/FrameDrawer.h"
#include "render/FrameRender.h"
#include "render/Glide2D.h"
#include "render/GlideOverlays.h"
#include "render/GlideRenderList.h"
#include "render/GlideServices.h"
#include "render/GlideStart.h"
#include "render/SkyLayer.h"
#include "render/SoftFrameBuffer.h"
#include "render/TextureManager.h"

#if PYXEN_BUILD
// The earlier build's frame is the locked 8-bit back buffer, cleared whole at every frame to the
// background colour (the sky over it while it is on), its overlay picture put back over each finished
// view. The card's view-only clearing has nothing to leave in place.
void DrawCursorCross() {
    DrawFrameCursor();
}

void BeginGlideFrame() {
    gFramePolygonList = nullptr;
    DrawView3D(); // the background and the sky: the list holds nothing else
    gFramePolygonList = nullptr;
    DrawShownOverlay();
}

// Its frames are cleared whole already.
void BeginGlideScreenFrame() {
    BeginGlideFrame();
}

void ClearGlideView(int32_t) {
    BeginBareFrame();
    ClearFrameDepthBuffer();
    FillScreenRect(0, 0, gScreenWidth - 1, gScreenHeight - 1, gBackgroundColour);
}

void SwapBuffers() {
    SwapFrame();
}
#else
// In front of everything, the pause screens and the HUD's picture too, without a depth of its own: the
// view's clearing takes it off the view, and the HUD puts its picture back over the square round it
// two frames later (the buffer it was drawn into), as it does under the map's pointer. Each arm is the
// card's line from 5 before the point to 4 after it, which leaves out its last pixel.
void DrawCursorCross() {
    constexpr int32_t kBefore = 5, kAfter = 4, kColour = 169;
    int32_t x, y;
    plat::GameWindow().GetCursorPos(x, y);
    x = std::clamp(x, 0, gScreenWidth - 1);
    y = std::clamp(y, 0, gScreenHeight - 1);
    for (int32_t d = -kBefore; d < kAfter; ++d) {
        if (x + d >= 0 && x + d < gScreenWidth) GlideDrawDotFront(x + d, y, kColour);
        if (y + d >= 0 && y + d < gScreenHeight) GlideDrawDotFront(x, y + d, kColour);
    }
    SetOverlayDirtyRect(x, y);
}

void BeginGlideFrame() {
    BeginTextureFrame();
    ClearGlideView(1);
    if (gSkyLayerEnabled) DrawSkyLayer();
}

void DrawGlideView() {
    BeginTextureFrame();
    ClearGlideView(1);
    if (!gSkyLayerEnabled) {
        GlideDrawSpriteList(gFramePolygonList);
        return;
    }
    PolygonRecord* const sky = BuildSkyLayer();
    if (!SkyFitsBehindCover(sky)) {
        DrawSkyPolygons(sky, kSkyFirst);
        GlideDrawSpriteList(gFramePolygonList);
        return;
    }
    // The ground hides most of the sky: drawn first, it leaves the sky only the pixels still clear.
    const CoverSplit split = SplitCover(gFramePolygonList);
    GlideDrawSpriteList(split.cover);
    DrawSkyPolygons(sky, kSkyBehindCover);
    // The card state as the sky drawn first would have left it for the rest of the list.
    RebindTexture(split.lastCover);
    GlideDrawSpriteList(split.rest);
    RebindTexture(split.lastTextured);
    JoinCover(split);
    gFramePolygonList = split.cover ? split.cover : split.rest;
}

#endif

namespace {

CardAreasHook gCardAreasHook = nullptr;

#if !PYXEN_BUILD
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

// Compare-to-bias with bias 0: every pixel covered that an overlay has not claimed at the nearest depth
// takes the fog colour and, from the quad's 1/w of 65536, the farthest depth. Overlay pixels keep both,
// so nothing has to redraw them.
void SetViewClearState(plat::Voodoo3D& card) {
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
}
#endif

} // namespace

float SnapSixteenth(float v) {
    volatile float shifted = v + 524288.0f;
    return shifted - 524288.0f;
}

#if !PYXEN_BUILD
void ClearGlideView(int32_t viewOnly) {
    plat::Voodoo3D& card = GameCard();
    if (!viewOnly) {
        card.SetDepthMode(plat::DepthMode::WBuffer);
        card.SetDepthMask(true);
        card.Clear(kViewClearColour, 0, 0xFFFF);
        return;
    }
    SetViewClearState(card);
    CoverRect(gViewWindow.left, gViewWindow.top, gViewWindow.right, gViewWindow.bottom);
    if (!gCardAreasHook) return;
    CardArea areas[kMaxCardAreas];
    const int32_t count = gCardAreasHook(areas);
    for (int32_t i = 0; i < count; ++i)
        CoverRect(static_cast<float>(areas[i].left), static_cast<float>(areas[i].top),
                  static_cast<float>(areas[i].right), static_cast<float>(areas[i].bottom));
}

void BeginGlideScreenFrame() {
    BeginTextureFrame();
    SetViewClearState(GameCard());
    CoverRect(0.0f, 0.0f, static_cast<float>(plat::Voodoo3D::kWidth),
              static_cast<float>(plat::Voodoo3D::kHeight));
    if (gSkyLayerEnabled) DrawSkyLayer();
}
#endif

void SetCardAreasHook(CardAreasHook hook) {
    gCardAreasHook = hook;
}

#if !PYXEN_BUILD
void SwapBuffers() {
    GameCard().Swap(true);
    if (gPrimarySurface && gDirectDraw) gDirectDraw->Flip();
}
#endif
