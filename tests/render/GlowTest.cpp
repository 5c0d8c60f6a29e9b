// Glows: where a glow's box lands on the screen, what the frame's list keeps, and how the falloff
// brightens the frame.
#include <gtest/gtest.h>

#include <vector>

#include "frame/Display.h"
#include "frame/Palettes.h"
#include "render/DLights.h"
#include "render/FrameRender.h"
#include "render/Glide2D.h"
#include "render/PolyList2D.h"
#include "render/ViewMatrix.h"

namespace {

constexpr float kDepth = 1100.0f;

class GlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        gScreenWidth = 640;
        gScreenHeight = 480;
        ASSERT_EQ(InitRenderPools(), 1);
        ResetRenderPools();
        ASSERT_EQ(InitDLights(), 1);
        gDynamicLights = 1;
        // The eye at the origin looking along +z; a focal length of 320 and square pixels.
        gViewMatrix = Matrix34{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
        gHalfFieldOfView = 45.0f;
        SetViewProjection(&gViewWindow, 320, 240, 640, 480, 0, 480, 0, 640);
    }
    void TearDown() override {
        gDynamicLights = 0;
        gHalfFieldOfView = 30.0f;
        FreeDLights();
        FreeRenderPools();
    }
    // A glow of radius 100 at the depth, x world units left of the view's centre line.
    static int32_t Glow(float x, float depth = kDepth, float intensity = 8.0f) {
        const float centre[3] = {x, 0.0f, depth};
        return AddDLight(centre, 100.0f, intensity);
    }
};

TEST_F(GlowTest, AGlowInViewStoresItsBoxAndMarksItForTheGround) {
    EXPECT_EQ(Glow(0.0f), 1);
    ASSERT_EQ(GlowCount(), 1);
    // Radius 29.1 pixels round (320, 240).
    const GlowRecord& g = Glows()[0];
    EXPECT_EQ(g.top, 210);
    EXPECT_EQ(g.bottom, 270);
    EXPECT_EQ(g.left, 290);
    EXPECT_EQ(g.right, 350);
    EXPECT_EQ(g.rowBase, 0.0f); // the box's first row is on the ellipse
    EXPECT_EQ(g.depth, kDepth);
    ASSERT_EQ(ScreenRectCount(), 1);
    EXPECT_EQ(ScreenRects()[0].left, 290);
    EXPECT_EQ(ScreenRects()[0].bottom, 270);
    EXPECT_EQ(FrameHas2DPolygonsOrRects(), 1);
    ResetDLights();
    EXPECT_EQ(GlowCount(), 0);
    EXPECT_EQ(FrameHas2DPolygonsOrRects(), 0);
    // A flare's screen polygon marks the ground too.
    Polygon2D flare{};
    AppendPolyList2D(&flare);
    EXPECT_EQ(FrameHas2DPolygonsOrRects(), 1);
    ResetPolyList2D();
}

TEST_F(GlowTest, WhatIsNotStored) {
    struct Case {
        float x, depth;
        int32_t result;
    };
    const Case cases[] = {
        {0.0f, 100.0f, 1},     // at the nearest depth
        {0.0f, -500.0f, 1},    // behind the eye
        {2000.0f, kDepth, 1},  // wholly left of the window
        {-2000.0f, kDepth, 1}, // wholly right
    };
    for (const Case& c : cases) EXPECT_EQ(Glow(c.x, c.depth), c.result) << c.x << " " << c.depth;
    EXPECT_EQ(GlowCount(), 0);
    EXPECT_EQ(ScreenRectCount(), 0);
    gDynamicLights = 0;
    EXPECT_EQ(Glow(0.0f), 0);
    EXPECT_EQ(GlowCount(), 0);
}

TEST_F(GlowTest, AGlowOverTheLeftEdgeIsClippedWithItsColumnTermsInside) {
    EXPECT_EQ(Glow(kDepth), 1); // centred on the left edge
    ASSERT_EQ(GlowCount(), 1);
    const GlowRecord& g = Glows()[0];
    EXPECT_EQ(g.left, 0);
    EXPECT_EQ(g.right, 30);
    EXPECT_GT(g.colBase, 99.0f); // the first column is the ellipse's middle
    EXPECT_LT(g.colStep, 0.2f);
}

TEST_F(GlowTest, TheListHoldsTwentyGlows) {
    for (int32_t i = 0; i < kGlowCapacity; ++i) EXPECT_EQ(Glow(0.0f), 1) << i;
    EXPECT_EQ(Glow(0.0f), 0);
    EXPECT_EQ(GlowCount(), kGlowCapacity);
}

TEST_F(GlowTest, TheFalloffLiftsColoursUpTheirRampsWhereTheDepthAgrees) {
    ASSERT_EQ(CreateTranslucencyTable(), 1);
    constexpr uint8_t kBase = 32; // a ramp of 16 colours
    std::vector<uint8_t> frame(640 * 480, kBase);
    std::vector<uint16_t> depth(640 * 480, static_cast<uint16_t>(kDepth));
    // One pixel near the centre lies far behind the glow.
    depth[241 * 640 + 321] = static_cast<uint16_t>(kDepth + 300);
    Glow(0.0f);
    DrawDLights(frame.data(), 640, depth.data(), 640);
    const auto lift = [&](int32_t x, int32_t y) { return frame[y * 640 + x] - kBase; };
    EXPECT_GE(lift(320, 240), 7); // the centre: the intensity, less the downward rounding
    EXPECT_LE(lift(320, 240), 8);
    EXPECT_GT(lift(305, 240), 0); // half way out: less
    EXPECT_LT(lift(305, 240), lift(320, 240));
    EXPECT_EQ(lift(321, 241), 0); // the scene behind
    EXPECT_EQ(lift(291, 211), 0); // the box's corner, outside the ellipse
    EXPECT_EQ(lift(100, 100), 0); // outside the box
}

} // namespace
