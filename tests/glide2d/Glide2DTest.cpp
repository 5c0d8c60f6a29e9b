#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "Screen2DCases.h"

#include "app/StartUp.h"
#include "frame/AppState.h"
#include "frame/Display.h"
#include "frame/ScreenFont.h"
#include "platform/Platform.h"
#include "platform/voodoo/Voodoo3D.h"
#include "platform/window/Window.h"
#include "render/FrameRender.h"
#include "render/GlideBlits.h"
#include "render/GlideFrame.h"
#include "render/GlideServices.h"
#include "render/GlideStart.h"
#include "render/PolygonRecord.h"
#include "render/TextureManager.h"
#include "render/TexturePalette.h"
#include "tank/GameMode.h"
#include "tank/HudLayout.h"
#include "tank/HudMode.h"
#include "tank/PointerPosition.h"
#include "tank/ScreenLayout.h"
#include "tank/TargetWindow.h"

using plat::FrameBuffer;

namespace {

uint16_t Rgb565(int r, int g, int b) {
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

const uint16_t kFog = Rgb565(0x71, 0x94, 0xAF);

// The game's card opened as the program opens it, with exact colours for reading back.
class CardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(InitGlide(), 1);
        ASSERT_EQ(OpenGlideWindow(), 1); // a mission opens it
        card().SetDither(false);
        card().SetChromaKey(false);
        gTexturePalette[200] = 0x0000FF00; // green
        gTexturePalette[255] = 0x00FFFFFF; // white
        gTexturePalette[169] = 0x00FF0000; // red
        gViewWindow = ViewWindow{};
        gGameMode = 0;
        SetClipRect(0, 0, 640, 480);
    }
    void TearDown() override {
        gGlideDrawing = 0;
        gGameMode = 0;
        SetCardAreasHook(nullptr);
        gSurfaceDesc = SurfaceDesc{};
        SetClipRect(0, 0, 640, 480);
        EXPECT_EQ(ShutdownGlide(), 1);
    }
    static plat::Voodoo3D& card() { return GameCard(); }
    static uint16_t Back(int x, int y) { return card().PixelAt(FrameBuffer::Back, x, y); }

    // A flat rectangle at the given 1/w, depth always passing and written: an overlay or a HUD strip.
    static void Overlay(float l, float t, float r, float b, float oow, int red, int green, int blue) {
        card().SetColorCombine(plat::CombineFn::ScaleOther, plat::CombineFactor::One,
                               plat::CombineLocal::Constant, plat::CombineOther::Iterated, false);
        card().SetTextureCombine(plat::TexCombine::Zero);
        card().SetDepthMode(plat::DepthMode::WBuffer);
        card().SetDepthFunction(plat::Cmp::Always);
        card().SetDepthMask(true);
        plat::VVertex v[4];
        const float xs[4] = {l, r, r, l}, ys[4] = {t, t, b, b};
        for (int i = 0; i < 4; ++i) {
            v[i].x = xs[i];
            v[i].y = ys[i];
            v[i].oow = oow;
            v[i].r = float(red);
            v[i].g = float(green);
            v[i].b = float(blue);
        }
        GlideDrawPolygon(4, v);
    }
};

TEST_F(CardFixture, ShutdownTwiceAndInitAgain) {
    EXPECT_TRUE(card().IsOpen());
    EXPECT_EQ(ShutdownGlide(), 1);
    EXPECT_EQ(ShutdownGlide(), 1); // the program's end and the game's shutdown both call it
    EXPECT_FALSE(card().IsOpen());
    card().SetBoardPresent(false);
    EXPECT_EQ(InitGlide(), 0);
    card().SetBoardPresent(true);
    EXPECT_EQ(InitGlide(), 1);
}

// An overlay at 1/w 1 survives the per-frame view clear; the rest of the view gets the fog colour and
// the farthest depth, so that the next frame's 3D passes its depth test there but not over the overlay.
TEST_F(CardFixture, ViewClearKeepsOverlayAndLetsTheSceneThrough) {
    gViewWindow.left = 0.0f;
    gViewWindow.top = 0.0f;
    gViewWindow.right = 640.0f;
    gViewWindow.bottom = 381.5f; // truncated to 381
    ClearGlideView(0);
    EXPECT_EQ(Back(5, 5), kFog);
    EXPECT_EQ(card().DepthAt(5, 5), 0xFFFF);

    Overlay(100, 100, 200, 150, 1.0f, 255, 0, 0);  // overlay, nearest depth
    Overlay(300, 100, 400, 150, 0.01f, 0, 255, 0); // last frame's scene
    Overlay(0, 381, 640, 480, 0.5f, 255, 255, 0);  // the HUD below the view
    ClearGlideView(1);

    EXPECT_EQ(Back(150, 120), Rgb565(255, 0, 0));
    EXPECT_EQ(card().DepthAt(150, 120), 0);
    EXPECT_EQ(Back(350, 120), kFog);
    EXPECT_EQ(card().DepthAt(350, 120), 0xFFFF);
    EXPECT_EQ(Back(320, 380), kFog);
    EXPECT_EQ(Back(320, 381), Rgb565(255, 255, 0)); // below the view: untouched

    // A scene triangle far away, covering the overlay and open view alike.
    card().SetDepthFunction(plat::Cmp::Less);
    card().SetDepthMode(plat::DepthMode::WBuffer);
    card().SetDepthMask(true);
    card().SetColorCombine(plat::CombineFn::ScaleOther, plat::CombineFactor::One,
                           plat::CombineLocal::Constant, plat::CombineOther::Iterated, false);
    plat::VVertex a, b, c;
    a.x = 50, a.y = 50, b.x = 600, b.y = 50, c.x = 300, c.y = 370;
    for (plat::VVertex* v : {&a, &b, &c}) {
        v->oow = 0.01f;
        v->b = 255.0f;
    }
    card().DrawTriangle(a, b, c);
    EXPECT_EQ(Back(150, 120), Rgb565(255, 0, 0));
    EXPECT_EQ(Back(350, 120), Rgb565(0, 0, 255));
}

TEST_F(CardFixture, MapModeClearsTheTwoMapRectanglesToo) {
    gViewWindow.right = 10.0f;
    gViewWindow.bottom = 10.0f;
    LayoutOverheadMap(1);
    SetCardAreasHook(OverheadMapCardAreas);
    Overlay(0, 0, 640, 480, 0.01f, 0, 255, 0);
    for (int32_t mode : {0, 7}) {
        SCOPED_TRACE(mode);
        gGameMode = mode;
        Overlay(0, 0, 640, 480, 0.01f, 0, 255, 0);
        ClearGlideView(1);
        EXPECT_EQ(Back(5, 5), kFog);
        EXPECT_EQ(Back(100, 100), mode == 7 ? kFog : Rgb565(0, 255, 0)); // the map area
        EXPECT_EQ(Back(400, 150), mode == 7 ? kFog : Rgb565(0, 255, 0)); // the small view
        EXPECT_EQ(Back(500, 400), Rgb565(0, 255, 0));
    }
}

TEST_F(CardFixture, SwapBuffersShowsTheBackBuffer) {
    ClearGlideView(0);
    SwapBuffers();
    EXPECT_EQ(card().PixelAt(FrameBuffer::Front, 10, 10), kFog);
}

// A convex polygon of any corner count is filled whole, whatever its top corner.
TEST_F(CardFixture, PolygonsAreFilledWhole) {
    ClearGlideView(0);
    const std::vector<std::vector<std::pair<float, float>>> shapes = {
        {{100, 100}, {200, 100}, {200, 200}, {100, 200}},
        {{300, 20}, {380, 80}, {350, 180}, {250, 180}, {220, 80}},
        {{500, 300}, {560, 320}, {580, 380}, {540, 440}, {470, 430}, {440, 360}},
    };
    for (const auto& shape : shapes) {
        std::vector<plat::VVertex> v(shape.size());
        float cx = 0, cy = 0;
        for (size_t i = 0; i < shape.size(); ++i) {
            v[i].x = shape[i].first;
            v[i].y = shape[i].second;
            v[i].oow = 0.5f;
            v[i].r = 255;
            cx += v[i].x / shape.size();
            cy += v[i].y / shape.size();
        }
        Overlay(0, 0, 0, 0, 0.5f, 0, 0, 0); // set the flat state
        GlideDrawPolygon(static_cast<int32_t>(v.size()), v.data());
        // The centre and points just inside every corner.
        EXPECT_EQ(Back(int(cx), int(cy)), Rgb565(255, 0, 0));
        for (const auto& corner : shape) {
            const int x = int(corner.first + (cx - corner.first) * 0.1f);
            const int y = int(corner.second + (cy - corner.second) * 0.1f);
            EXPECT_EQ(Back(x, y), Rgb565(255, 0, 0)) << x << "," << y;
        }
    }
}

// While a mission draws through the card, text goes into the card's back buffer (at the card's own
// row stride), clipped to the text window; the front buffer is not touched.
TEST_F(CardFixture, TextGoesIntoTheBackBufferClipped) {
    ClearGlideView(0);
    gGlideDrawing = 1;
    BuildGlyphMap();
    SetTextWindow(10, 10, 40, 13);
    SetTextClipping(1);
    SetTextMode(1);
    SetTextColor(255);
    gTextFadeCounter = 0;
    DrawTextAt(8, 10, "AB"); // A at 8..10, B at 12..14; rows 10..12 inside the window
    const uint16_t white = 0xFFFF;
    struct Case {
        int x, y;
        uint16_t expected;
    };
    const Case cases[] = {
        {9, 10, kFog},                                    // A's top ink, left of the window
        {10, 12, white},                                  // A's middle bar: only its third pixel is inside
        {8, 12, kFog},   {9, 12, kFog},  {12, 10, white}, // B's top row 1 1 0
        {13, 10, white}, {14, 10, kFog}, {12, 13, kFog},  // row 3 is below the window
        {10, 13, kFog},
    };
    for (const Case& c : cases) EXPECT_EQ(Back(c.x, c.y), c.expected) << c.x << "," << c.y;
    EXPECT_NE(card().PixelAt(FrameBuffer::Front, 12, 10), white);
}

TEST_F(CardFixture, TextWithTheCardClosedDrawsNothing) {
    ShutdownGlide();
    gGlideDrawing = 1;
    BuildGlyphMap();
    std::vector<uint8_t> eightBit(64 * 16, 0);
    gSurfaceDesc.m_surface = eightBit.data();
    gSurfaceDesc.m_pitch = 64;
    gSurfaceDesc.m_width = 64;
    gSurfaceDesc.m_height = 16;
    SetTextWindow(0, 0, 64, 16);
    DrawTextAt(0, 0, "HI");
    for (uint8_t p : eightBit) EXPECT_EQ(p, 0); // nor into the 8-bit buffer
    ASSERT_EQ(InitGlide(), 1);
}

// Outlines through the card are clipped to the clip rectangle, edge by edge.
TEST_F(CardFixture, OutlinesThroughTheCardAreClipped) {
    ClearGlideView(0);
    gGlideDrawing = 1;
    SetClipRect(0, 0, 100, 100);
    ScreenVertex corners[4] = {{50, 50, 0, 0}, {150, 50, 0, 0}, {150, 80, 0, 0}, {50, 80, 0, 0}};
    ScreenVertex* list[4] = {&corners[0], &corners[1], &corners[2], &corners[3]};
    PolygonRecord square{};
    square.vertexCount = 4;
    square.vertices = list;
    DrawPolygonOutlines(&square, 200);
    const uint16_t green = Rgb565(0, 255, 0);
    EXPECT_EQ(Back(60, 50), green);
    EXPECT_EQ(Back(98, 50), green);
    EXPECT_EQ(Back(60, 80), green);
    EXPECT_EQ(Back(50, 65), green);
    EXPECT_EQ(Back(100, 50), kFog); // past the clip edge
    EXPECT_EQ(Back(120, 80), kFog);
    EXPECT_EQ(Back(99, 65), kFog); // the right edge lies wholly outside
    EXPECT_EQ(Back(75, 65), kFog);
}

// With colour -1 each polygon brings its own: the first texel when textured, the first ramp value,
// or the flat colour; particle records are skipped.
TEST(Outlines, OwnColourInTheEightBitBuffer) {
    std::vector<uint8_t> pixels(64 * 64, 0);
    gSurfaceDesc.m_surface = pixels.data();
    gSurfaceDesc.m_pitch = 64;
    gSurfaceDesc.m_width = 64;
    gSurfaceDesc.m_height = 64;
    gGlideDrawing = 0;
    SetClipRect(0, 0, 64, 64);

    const uint8_t texels[2] = {77, 1};
    const TextureImage image = {2, 1, texels};
    float ramp[2] = {42.9f, 3.0f};
    struct Case {
        uint32_t flags;
        int32_t row;
        uint8_t expected;
    };
    const Case cases[] = {
        {kPolyTextured, 10, 77}, {kPolyColourRamp, 20, 42}, {0, 30, 9}, {kPolyPointKind, 40, 0}};
    std::vector<PolygonRecord> records(4);
    ScreenVertex ends[4][2];
    ScreenVertex* lists[4][2];
    for (int i = 0; i < 4; ++i) {
        ends[i][0] = {5, float(cases[i].row), 0, 0};
        ends[i][1] = {40, float(cases[i].row), 0, 0};
        lists[i][0] = &ends[i][0];
        lists[i][1] = &ends[i][1];
        PolygonRecord& r = records[i];
        r.vertexCount = 2;
        r.vertices = lists[i];
        r.flags = cases[i].flags;
        r.texture = &image;
        if (cases[i].flags == kPolyColourRamp) r.coords = ramp;
        if (cases[i].flags == 0) r.colour = 9;
        r.next = i < 3 ? &records[i + 1] : nullptr;
    }
    records[0].coords = nullptr;
    DrawPolygonOutlines(&records[0], -1);
    for (const Case& c : cases) EXPECT_EQ(pixels[c.row * 64 + 20], c.expected) << c.row;
    DrawPolygonOutlines(&records[0], 5); // a given colour wins over each polygon's own
    EXPECT_EQ(pixels[10 * 64 + 20], 5);
    EXPECT_EQ(pixels[40 * 64 + 20], 0);
    gSurfaceDesc = SurfaceDesc{};
    SetClipRect(0, 0, 640, 480);
}

class LayoutReset : public ::testing::Test {
protected:
    void SetUp() override {
        plat::StartPlatform(plat::PlatformConfig{plat::Backend::Headless, 1000, true, {}});
    }
    void TearDown() override {
        gHudMode = 3;
        SetClipRect(0, 0, 640, 480);
        plat::StopPlatform();
    }
};

TEST_F(LayoutReset, BackToTheFullScreenLayout) {
    struct Case {
        int32_t hudMode;
        int32_t clipBottom;
    };
    // The HUD frames the view until a HUD mode has been chosen; a chosen mode leaves the whole screen.
    for (const Case& c : {Case{3, 381}, Case{0, 480}}) {
        SCOPED_TRACE(c.hudMode);
        gModeWidth = 320;
        gModeHeight = 200;
        gHighResolution = 0;
        gViewScale = 1.0f;
        gHudMode = c.hudMode;
        SetTextWindow(0, 0, 320, 200);
        gHudTracking[17] = {1, 2};
        TargetWindow = {0, 0, 0, 0};
        plat::GameWindow().SetCursorPos(5, 5);

        ResetScreenLayout(0);

        EXPECT_EQ(gModeWidth, 640);
        EXPECT_EQ(gModeHeight, 480);
        EXPECT_EQ(gHighResolution, 1);
        EXPECT_EQ(gLayoutResetting, 0);
        EXPECT_EQ(gClipBottom, c.clipBottom);
        EXPECT_EQ(gTextWindowRight, 640);
        EXPECT_EQ(gTextWindowBottom, 480);
        int32_t x = 0, y = 0;
        plat::GameWindow().GetCursorPos(x, y);
        EXPECT_EQ(x, 320);
        EXPECT_EQ(y, 240);
        EXPECT_EQ(gPointerX, 320);
        EXPECT_EQ(gPointerY, 240);
        EXPECT_EQ(gHudTracking[17].x, 320);
        EXPECT_EQ(gHudTracking[63].y, 240);
        EXPECT_EQ(TargetWindow.left, 260);
        EXPECT_EQ(TargetWindow.bottom, 300);
        EXPECT_EQ(gRadarSize, 128);
        EXPECT_EQ(gWeaponPanelRect.left, 578);
    }
}

} // namespace

namespace {

// The card's pixels of the shared screen-drawing calls: the earlier build finds the same in its frame.
TEST_F(CardFixture, ScreenDrawingCallsLeaveTheSharedPixels) {
    ClearGlideView(0);
    ASSERT_EQ(InitTextureManager(), 1);
    LoadScreenTileTextures();
    screen2d::SetCasePalette();
    card().Tmu().DownloadPalette(0, 255, reinterpret_cast<const uint8_t*>(gTexturePalette));
    screen2d::DrawCases();
    FreeTextureManager();
    std::map<uint16_t, int32_t> byColour;
    for (int32_t i = 0; i < screen2d::kIndexCount; ++i)
        byColour[Palette565(static_cast<uint8_t>(screen2d::kFirstIndex + i))] = screen2d::kFirstIndex + i;
    screen2d::Drawn drawn;
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x) {
            const uint16_t c = Back(x, y);
            if (c == kFog) continue;
            ASSERT_TRUE(byColour.count(c)) << x << "," << y;
            drawn[{x, y}] = byColour[c];
        }
    EXPECT_EQ(drawn.size(), screen2d::kExpectedPixels);
    EXPECT_EQ(screen2d::Fingerprint(drawn), screen2d::kExpectedFingerprint);
}

} // namespace
