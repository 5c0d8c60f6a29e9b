// The earlier build's screens round the 3D view: its one frame is cleared whole at every frame, so the
// picture of the screen that is up (the HUD's, the tower's, the overhead map's) goes over each finished
// view, its magenta pixels left to the view; the frame hooks and the radar's map disc draw into the
// same locked 8-bit frame.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "TestPack.h"
#include "frame/Display.h"
#include "frame/Palettes.h"
#include "frame/SineTable.h"
#include "platform/display2d/Display2D.h"
#include "platform/fs/GameFs.h"
#include "render/FrameDrawer.h"
#include "render/FrameRender.h"
#include "render/GlideBlits.h"
#include "render/GlideFrame.h"
#include "render/GlideOverlays.h"
#include "render/GlideServices.h"
#include "render/PolygonRecord.h"
#include "render/SkyLayer.h"
#include "render/SoftFrameBuffer.h"
#include "render/TerrainRenderBuffers.h"
#include "render/TexturePalette.h"

namespace {

constexpr uint8_t kMagenta = 254;
constexpr uint8_t kHudColour = 30, kTowerColour = 50, kMapColour = 70;
constexpr uint8_t kBackground = 5;
constexpr int32_t kBandRows = 40; // the HUD's and the tower's pictures: a band along the top

// Index 254 magenta, the rest greys.
void OverlayPalette(plat::PaletteEntry* palette) {
    for (int32_t i = 0; i < 256; ++i) {
        const auto v = static_cast<uint8_t>(i);
        palette[i] = plat::PaletteEntry{v, v, v, 0};
    }
    palette[kMagenta] = plat::PaletteEntry{255, 0, 255, 0};
}

template <class F> std::vector<uint8_t> Picture(F pixel) {
    std::vector<uint8_t> rows(static_cast<size_t>(kOverlayWidth) * kOverlayHeight);
    for (int32_t y = 0; y < kOverlayHeight; ++y)
        for (int32_t x = 0; x < kOverlayWidth; ++x)
            rows[static_cast<size_t>(kOverlayHeight - 1 - y) * kOverlayWidth + x] = pixel(x, y);
    plat::PaletteEntry palette[256];
    OverlayPalette(palette);
    return EncodeBmp8(kOverlayWidth, kOverlayHeight, rows.data(), palette);
}

class OverlayScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitSineTable();
        m_display = plat::Display2D::Create();
        ASSERT_TRUE(m_display);
        ASSERT_TRUE(m_display->SetMode(640, 480, 8));
        ASSERT_TRUE(m_display->CreateFlipChain(1));
        m_savedDisplay = gDirectDraw;
        gDirectDraw = m_display.get();
        PublishSurfaces(m_display->Primary(), m_display->Back(), 1);
        SetViewProjection(&gViewWindow, 320, 240, 640, 480, 0, 480, 0, 640);
        gObjectPolygonList = gFramePolygonList = nullptr;
        m_savedBackground = gBackgroundColour;
        SetBackgroundColour(kBackground);
        SetSkyLayerEnabled(0);

        m_savedRoot = plat::Fs().Root();
        plat::Fs().SetRoot(m_folder.Path().string());
        PackWriter pack;
        const auto band = [](uint8_t colour) {
            return [colour](int32_t, int32_t y) { return y < kBandRows ? colour : kMagenta; };
        };
        pack.Add("data\\hud3dfx.bmp", Picture(band(kHudColour)));
        pack.Add("data\\cith3dfx.bmp", Picture(band(kTowerColour)));
        pack.Add("data\\bg.bmp", Picture([](int32_t, int32_t) { return 0; }));
        pack.Add("data\\ohm3dfx.bmp",
                 Picture([](int32_t x, int32_t) { return x < 100 ? kMapColour : kMagenta; }));
        OpenPackIn(m_folder.Path(), pack);
        // The map's picture is in the game palette, which the mission's colour tables give the blits.
        m_savedMagenta = gTexturePalette[kMagenta];
        gTexturePalette[kMagenta] = 0xFF00FF;
    }
    void TearDown() override {
        CloseMissionDisplay();
        FreeFrameBuffer();
        gTexturePalette[kMagenta] = m_savedMagenta;
        SetBackgroundColour(m_savedBackground);
        OpenResourcePackAt(nullptr);
        plat::Fs().SetRoot(m_savedRoot);
        PublishSurfaces(nullptr, nullptr, 1);
        gDirectDraw = m_savedDisplay;
        gObjectPolygonList = gFramePolygonList = nullptr;
    }
    // A mission frame's 3D part: the view, its 2D list and what goes over both, then shown.
    void DrawViewFrame() {
        gFramePolygonList = nullptr;
        DrawView3D();
        DrawFrame2DList();
        DrawViewDecals();
        SwapFrame();
    }
    uint8_t Shown(int32_t x, int32_t y) const { return gPrimarySurface->At(x, y); }

    std::unique_ptr<plat::Display2D> m_display;
    plat::Display2D* m_savedDisplay = nullptr;
    TempFolder m_folder{"overlays"};
    std::string m_savedRoot;
    uint8_t m_savedBackground = 0;
    uint32_t m_savedMagenta = 0;
};

TEST_F(OverlayScreensTest, TheScreenThatIsUpGoesOverEachFinishedView) {
    PrepareMissionDrawing();
    LoadMissionDisplayPictures();
    ASSERT_NE(gHudOverlayPixels, nullptr);
    ASSERT_NE(gMapOverlayPixels, nullptr);
    EXPECT_FALSE(MissionDisplayUp());
    ASSERT_TRUE(OpenMissionDisplay(true));
    EXPECT_TRUE(MissionDisplayUp());
    DrawViewFrame();
    EXPECT_EQ(Shown(10, 10), kHudColour);
    EXPECT_EQ(Shown(10, kBandRows), kBackground); // magenta: the view shows through
    EXPECT_EQ(Shown(500, 300), kBackground);

    struct Case {
        void (*show)();
        uint8_t topLeft, topRight, lowLeft;
    };
    const Case cases[] = {
        {GlideShowCitadelScreen, kTowerColour, kTowerColour, kBackground},
        {GlideShowMapScreen, kMapColour, kBackground, kMapColour},
        {GlideShowOverlayScreen, kHudColour, kHudColour, kBackground},
        {GlideSwapBuffers, kBackground, kBackground, kBackground}, // the overlay screens left
    };
    for (const Case& c : cases) {
        c.show();
        for (int frame = 0; frame < 2; ++frame) {
            DrawViewFrame();
            EXPECT_EQ(Shown(10, 10), c.topLeft);
            EXPECT_EQ(Shown(600, 10), c.topRight);
            EXPECT_EQ(Shown(10, 400), c.lowLeft);
        }
    }
}

// The display's close forgets the screen and frees its pictures: a later mission opened without the
// HUD's overlay shows none.
TEST_F(OverlayScreensTest, ClosingTheDisplayForgetsTheScreenAndItsPictures) {
    PrepareMissionDrawing();
    LoadMissionDisplayPictures();
    ASSERT_TRUE(OpenMissionDisplay(true));
    CloseMissionDisplay();
    EXPECT_FALSE(MissionDisplayUp());
    EXPECT_EQ(gHudOverlayPixels, nullptr);
    EXPECT_EQ(gCitadelOverlayPixels, nullptr);
    EXPECT_EQ(gMapOverlayPixels, nullptr);
    PrepareMissionDrawing();
    LoadMissionDisplayPictures();
    ASSERT_TRUE(OpenMissionDisplay(false));
    DrawViewFrame();
    EXPECT_EQ(Shown(10, 10), kBackground);
}

// The frame hooks of the message boxes and the overhead map: a new frame is the background with the
// screen's picture over it, the view's clearing takes the whole frame and its depths, the list alone
// goes over what is there, and the swap shows the frame.
TEST_F(OverlayScreensTest, TheFrameHooksDrawIntoTheLockedFrame) {
    PrepareMissionDrawing();
    LoadMissionDisplayPictures();
    ASSERT_TRUE(OpenMissionDisplay(true));
    BeginGlideFrame();
    ASSERT_TRUE(gBackSurface->IsLocked());
    SwapBuffers();
    EXPECT_FALSE(gBackSurface->IsLocked());
    EXPECT_EQ(Shown(10, 10), kHudColour);
    EXPECT_EQ(Shown(10, 300), kBackground);

    BeginBareFrame();
    FillScreenRect(200, 200, 210, 210, 99);
    FrameDepthBuffer()[0] = 7;
    ClearGlideView(1);
    EXPECT_EQ(gSurfaceDesc.m_surface[205 * gSurfaceDesc.m_pitch + 205], kBackground);
    EXPECT_EQ(FrameDepthBuffer()[0], kFarthestDepth);

    // A flat square through the list, over a pixel the frame already holds.
    FillScreenRect(300, 300, 300, 300, 99);
    ScreenVertex corners[4] = {
        {100, 50, 1000, 0}, {100, 70, 1000, 0}, {120, 70, 1000, 0}, {120, 50, 1000, 0}};
    ScreenVertex* list[4] = {&corners[0], &corners[1], &corners[2], &corners[3]};
    PolygonRecord square{};
    square.vertexCount = 4;
    square.vertices = list;
    square.flags = kPolyDepthWrite | kPolyDepthTest;
    square.texture = reinterpret_cast<const TextureImage*>(uintptr_t{77});
    gFramePolygonList = &square;
    DrawViewList();
    SwapBuffers();
    EXPECT_EQ(Shown(105, 55), 77);
    EXPECT_EQ(Shown(300, 300), 99);
    gFramePolygonList = nullptr;
}

// The mission's colour tables clear the frame to the colour the distance fades to (the level's fog
// index, 10 outside the palette), and give the blits the mission palette's magenta to leave out.
TEST_F(OverlayScreensTest, TheFrameIsClearedToTheFogColour) {
    for (const auto& [fog, background] : {std::pair{33, 33}, std::pair{-1, 10}, std::pair{256, 10}}) {
        gTexturePalette[kMagenta] = 0;
        MakeMissionColourTables("", fog);
        EXPECT_EQ(gBackgroundColour, background) << fog;
        EXPECT_EQ(gTexturePalette[kMagenta] & 0xFFFFFF, 0xFF00FFu);
        EXPECT_EQ(gTexturePalette[200] & 0xFFFFFF, 0xC8C8C8u);
    }
    FreeTerrainRenderBuffers();
    ReleaseDisplayPalette(); // it belongs to the test's display
}

// The radar's map disc: a 32-sided polygon turned by the heading, its 128 x 128 texels in quarters.
class RadarDiscTest : public OverlayScreensTest {
protected:
    static constexpr int32_t kSide = 128, kCentreX = 320, kCentreY = 240, kRadius = 64, kSides = 32;

    void DrawDisc(int32_t yaw) {
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x)
                m_texels[y * kSide + x] =
                    static_cast<uint8_t>(1 + (x >= kSide / 2 ? 2 : 0) + (y >= kSide / 2 ? 1 : 0));
        ScreenVertex vertices[kSides];
        ScreenVertex* corners[kSides];
        float coords[2 * kSides];
        for (int32_t i = 0; i < kSides; ++i) {
            const int32_t angle = yaw + 64 * i;
            vertices[i] =
                ScreenVertex{kCentreX + kRadius * SinOf(angle), kCentreY - kRadius * CosOf(angle), 0, 0};
            corners[i] = &vertices[i];
            coords[2 * i] = (SinOf(64 * i) + 1.0f) * 128.0f;
            coords[2 * i + 1] = (CosOf(64 * i) + 1.0f) * 128.0f;
        }
        const TextureImage texture{kSide, kSide, m_texels};
        PolygonRecord polygon{};
        polygon.vertexCount = kSides;
        polygon.vertices = corners;
        polygon.flags = kPolyTextured;
        polygon.coords = coords;
        polygon.texture = &texture;
        BeginBareFrame();
        ClearGlideView(1);
        GlideDrawMapTexture(&polygon, 0, 0);
        SwapBuffers();
    }
    uint8_t m_texels[kSide * kSide];
};

TEST_F(RadarDiscTest, TheDiscShowsTheMapTurnedByTheHeading) {
    ASSERT_TRUE(OpenMissionDisplay(false));
    struct Case {
        int32_t yaw;
        uint8_t upRight, downLeft;
    };
    // The map's top rows lie down the screen at heading 0; a quarter turn takes them to the left.
    for (const Case& c : {Case{0, 4, 1}, Case{512, 2, 3}}) {
        DrawDisc(c.yaw);
        EXPECT_EQ(Shown(kCentreX + 30, kCentreY - 30), c.upRight) << c.yaw;
        EXPECT_EQ(Shown(kCentreX - 30, kCentreY + 30), c.downLeft) << c.yaw;
        int32_t drawn = 0, outside = 0;
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x) {
                if (Shown(x, y) == kBackground) continue;
                ++drawn;
                const double dx = x + 0.5 - kCentreX, dy = y + 0.5 - kCentreY;
                if (dx * dx + dy * dy > (kRadius + 1.0) * (kRadius + 1.0)) ++outside;
            }
        EXPECT_EQ(outside, 0) << c.yaw;
        EXPECT_NEAR(drawn, 3.14159 * kRadius * kRadius, 0.02 * 3.14159 * kRadius * kRadius) << c.yaw;
    }
}

} // namespace
