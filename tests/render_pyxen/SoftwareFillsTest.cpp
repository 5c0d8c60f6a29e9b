// The earlier build draws its HUD's 2D polygons and rectangles into the locked 8-bit frame.
#include <gtest/gtest.h>

#include <vector>

#include "frame/Display.h"
#include "frame/Palettes.h"
#include "render/FixedReciprocalTable.h"
#include "render/FrameRender.h"
#include "render/Glide2D.h"
#include "render/PolygonFillers.h"
#include "render/RectFills.h"

namespace {

constexpr int32_t kW = 640, kH = 480;

class SoftwareFillsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(InitFixedReciprocalTable(), 1);
        SetViewProjection(&gViewWindow, 320, 240, 640, 480, 0, 480, 0, 640);
        m_frame.assign(kW * kH, 100);
        m_depth.assign(kW * kH, 1000);
        gSurfaceDesc.m_surface = m_frame.data();
        gSurfaceDesc.m_pitch = kW;
        // Shade row 5 halves a colour; the ramp-shift row 16 + 3 adds 3.
        for (int32_t i = 0; i < 256; ++i) {
            gShadeTable[5][i] = static_cast<uint8_t>(i / 2);
            gRampShiftTable[3][i] = static_cast<uint8_t>(i + 3);
        }
    }
    void TearDown() override {
        FreeFixedReciprocalTable();
        gSurfaceDesc.m_surface = nullptr;
    }
    uint8_t At(int32_t x, int32_t y) const { return m_frame[y * kW + x]; }
    std::vector<uint8_t> m_frame;
    std::vector<uint16_t> m_depth;
};

TEST_F(SoftwareFillsTest, TheListEntryFillsEachPolygon2DWithTheFillerItsFlagsChoose) {
    const ScreenVertex v[4] = {{10, 10, 500, 0}, {40, 10, 500, 0}, {40, 20, 500, 0}, {10, 20, 500, 0}};
    auto rect = [&v](uint8_t left, uint8_t right, uint32_t flags) {
        return Polygon2D{4, {0, 1, 2, 3}, v, {left, right, right, left}, flags, nullptr};
    };
    struct Case {
        uint32_t flags;
        uint8_t left, right;
        uint8_t atLeft; // the first pixel of row 15
        bool ramps;
        bool depthWritten;
    };
    const Case cases[] = {
        {0, 7, 60, 7, false, false},                                    // flat: corner 0's colour
        {kPolyGouraud, 7, 60, 7, true, false},                          // Gouraud
        {kPolyTranslucent, 5, 5, 50, false, false},                     // shade row 5 of 100
        {kPolyDepthWrite, 7, 60, 7, false, true},                       // flat with depth
        {kPolyDepthTest | kPolyGouraud, 7, 60, 7, true, true},          // Gouraud with depth
        {kPolyDepthWrite | kPolyTranslucent, 19, 19, 103, false, true}, // translucent with depth
    };
    for (const Case& c : cases) {
        m_frame.assign(kW * kH, 100);
        m_depth.assign(kW * kH, 1000);
        const Polygon2D polygon = rect(c.left, c.right, c.flags);
        GlideDrawPolyListEntry(m_frame.data(), kW, m_depth.data(), kW, &polygon);
        EXPECT_EQ(At(10, 15), c.atLeft) << c.flags;
        EXPECT_EQ(At(39, 15) > At(10, 15), c.ramps) << c.flags;
        EXPECT_EQ(At(41, 15), 100) << c.flags; // the right edge's column is filled, not past it
        EXPECT_EQ(m_depth[15 * kW + 20] == 500, c.depthWritten) << c.flags;
    }
    // Behind the buffer's depth nothing is drawn.
    m_frame.assign(kW * kH, 100);
    m_depth.assign(kW * kH, 400);
    const Polygon2D hidden = rect(7, 7, kPolyDepthTest);
    DrawPolygonListFlat(m_frame.data(), kW, m_depth.data(), kW, &hidden);
    EXPECT_EQ(At(20, 15), 100);
}

TEST_F(SoftwareFillsTest, RectanglesRampIntoTheLockedFrameWithinTheViewWindow) {
    GlideFillGradientRect(10, 10, 10, 10, 200, 200);
    EXPECT_EQ(At(10, 10), 200);
    EXPECT_EQ(At(11, 10), 100);
    EXPECT_EQ(At(10, 11), 100);
    GlideFillGradientRect(100, 20, 110, 22, 0, 10);
    for (int32_t x = 100; x <= 110; ++x) EXPECT_EQ(At(x, 21), x - 100);
    EXPECT_EQ(At(100, 23), 100);
    // Cut by the window: the colours of the pixels left are those of the uncut ramp.
    SetViewProjection(&gViewWindow, 320, 240, 640, 480, 21, 400, 104, 108);
    GlideFillGradientRect(100, 20, 110, 22, 50, 60);
    EXPECT_EQ(At(100, 21), 0);
    EXPECT_EQ(At(104, 21), 54);
    EXPECT_EQ(At(107, 21), 57);
    EXPECT_EQ(At(108, 21), 8);
    EXPECT_EQ(At(105, 20), 5); // above the window's top
    GlideFillTranslucentRect(104, 21, 106, 21, 5, 5);
    EXPECT_EQ(At(104, 21), 27);
    EXPECT_EQ(At(106, 21), 28);
}

} // namespace
