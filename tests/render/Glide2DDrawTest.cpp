/*
 * Draws flat 2D shapes through the Glide functions and reads single pixels and depths back from
 * the card's back buffer. Each test starts from a newly opened window cleared to black and the
 * depth 0xFFFF, with a known palette and the full clip rectangle. Expected colours go through
 * Palette565, so they are compared in the buffer's own 16-bit form.
 */
#include <gtest/gtest.h>

#include "frame/Display.h"
#include "frame/ScreenFont.h"
#include "platform/voodoo/Voodoo3D.h"
#include "render/AngleTables.h"
#include "render/FrameRender.h"
#include "render/Glide2D.h"
#include "render/GlideStart.h"
#include "render/TexturePalette.h"

namespace {

class Card2D : public ::testing::Test {
protected:
    void SetUp() override {
        InitAngleTables();
        plat::Voodoo3D& card = GameCard();
        if (card.IsOpen()) card.Close();
        ASSERT_EQ(OpenGlideWindow(), 1);
        // Dithering would vary a colour from pixel to pixel, and the exact comparisons with
        // Palette565 would fail.
        card.SetDither(false);
        card.SetDepthMask(true);
        card.Clear(0, 0, 0xFFFF);
        // Index 10 becomes 0x0A1E32 and index 0 stays black like the cleared screen. The mask
        // matters for 254 and 255, whose products need more than 24 bits.
        for (int32_t i = 0; i < 256; ++i)
            gTexturePalette[i] = static_cast<uint32_t>(i * 0x010305u) & 0xFFFFFF;
        SetClipRect(0, 0, 640, 480);
    }
    void TearDown() override { CloseGlideWindow(); }
    static uint16_t At(int32_t x, int32_t y) { return GameCard().PixelAt(plat::FrameBuffer::Back, x, y); }
};

TEST_F(Card2D, ARectangleOfOnePixelFillsExactlyThatPixel) {
    // Both corners are inclusive, so equal corners still cover one pixel.
    GlideFillRect2D(10, 10, 10, 10, 200);
    EXPECT_EQ(At(10, 10), Palette565(200));
    for (auto [x, y] : {std::pair{9, 10}, {11, 10}, {10, 9}, {10, 11}})
        EXPECT_EQ(At(x, y), 0) << x << "," << y;
}

TEST_F(Card2D, DotInFrontPassesFartherDepthAndLeavesTheDepthBuffer) {
    GlideFillRect2D(20, 20, 30, 30, 10); // depth written at 1/w 0.5
    const uint16_t depth = GameCard().DepthAt(25, 25);
    GlideDrawDotFront(25, 25, 99);
    EXPECT_EQ(At(25, 25), Palette565(99));
    EXPECT_EQ(GameCard().DepthAt(25, 25), depth);
}

TEST_F(Card2D, FramesAndCirclesDrawOutlinesOnly) {
    GlideDrawFrame2D(100, 100, 140, 130, 50);
    EXPECT_EQ(At(120, 100), Palette565(50));
    // The right edge lies on x = 140 itself, as the far corner belongs to the frame.
    EXPECT_EQ(At(140, 115), Palette565(50));
    EXPECT_EQ(At(120, 115), 0);
    GlideDrawCircle2D(300, 200, 40, 60);
    EXPECT_EQ(At(340, 200), Palette565(60));
    EXPECT_EQ(At(300, 200), 0);
    // A circle across the clip edge draws what lies inside, and nothing beyond it.
    SetClipRect(0, 0, 320, 480);
    GameCard().Clear(0, 0, 0xFFFF);
    GlideDrawCircle2D(320, 300, 40, 60);
    EXPECT_EQ(At(280, 300), Palette565(60));
    for (int32_t x = 321; x < 370; ++x)
        for (int32_t y = 250; y < 350; ++y) ASSERT_EQ(At(x, y), 0) << x << "," << y;
}

TEST_F(Card2D, PolygonListDrawsEachRecordByItsOwnCount) {
    // The first four points form the square and the last three the triangle; both records index
    // this one array.
    const ScreenVertex v[7] = {{10, 10, 0.5f, 0},  {50, 10, 0.5f, 0},  {50, 50, 0.5f, 0}, {10, 50, 0.5f, 0},
                               {100, 10, 0.5f, 0}, {140, 10, 0.5f, 0}, {100, 50, 0.5f, 0}};
    Polygon2D square{4, {0, 1, 2, 3}, v, {70, 70, 70, 70}, kPoly2DDepthWrite, nullptr};
    Polygon2D triangle{3, {4, 5, 6}, v, {80, 80, 80}, 0, nullptr};
    square.next = &triangle;
    GlideDrawPolyList(&square);
    EXPECT_EQ(At(30, 30), Palette565(70));
    EXPECT_EQ(At(105, 15), Palette565(80));
    // The long side joins (140, 10) and (100, 50), where x + y = 150. This point sums to 180 and
    // lies outside, while (105, 15) sums to 120 and lies inside.
    EXPECT_EQ(At(135, 45), 0); // beyond the triangle's long side
    EXPECT_NE(GameCard().DepthAt(30, 30), 0xFFFF);
    EXPECT_EQ(GameCard().DepthAt(105, 15), 0xFFFF); // no depth write without 0x8
    // Translucent: half of the colour over what lies beneath.
    Polygon2D glass{4, {0, 1, 2, 3}, v, {255, 255, 255, 255}, kPoly2DTranslucent, nullptr};
    // The glass reuses the square's corners, so (30, 30) must now be neither the old colour nor
    // the pure new one.
    GlideDrawPolyList(&glass);
    EXPECT_NE(At(30, 30), Palette565(70));
    EXPECT_NE(At(30, 30), Palette565(255));
}

} // namespace
