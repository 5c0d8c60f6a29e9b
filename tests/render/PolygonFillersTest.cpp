/*
 * Checks the software polygon fillers pixel by pixel in a byte frame and a 16-bit depth buffer,
 * then the linking of the 2D polygon list, then a few rectangles drawn through the card. The
 * filler cases share a fixture that builds the reciprocal and angle tables, opens the view window
 * to the whole 640 x 480 screen and starts both buffers afresh. A shape cut by the window or the
 * top or left edge is compared with an uncut twin, so that a cut which moves an edge, a colour or
 * a texel shows.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CardImages.h"
#include "frame/Display.h"
#include "render/AngleTables.h"
#include "render/FixedReciprocalTable.h"
#include "render/FrameRender.h"
#include "render/PolyList2D.h"
#include "render/PolygonFillers.h"
#include "render/PolygonRecord.h"
#include "render/RectFills.h"

namespace {

constexpr int32_t kW = 640, kH = 480;

class PolygonFillersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fillers and the disc read global tables and the global view window, so these are set
        // before anything is drawn. The last four numbers of the window are its top, bottom, left
        // and right, with the right column left out.
        ASSERT_EQ(InitFixedReciprocalTable(), 1);
        InitAngleTables();
        SetViewProjection(&gViewWindow, 320, 240, 640, 480, 0, 480, 0, 640);
        m_frame.assign(kW * kH, 0);
        m_depth.assign(kW * kH, 1000);
    }
    void TearDown() override {
        FreeFixedReciprocalTable();
        // The disc test points the global surface at m_frame, which dies with the fixture, so the
        // pointer must not outlive the test.
        gSurfaceDesc.m_surface = nullptr;
    }
    uint8_t At(int32_t x, int32_t y) const { return m_frame[y * kW + x]; }
    // Counts pixels that are not 0, the cleared value, so the shapes drawn here need a colour
    // other than 0.
    int32_t Painted() const {
        int32_t n = 0;
        for (uint8_t p : m_frame) n += p != 0;
        return n;
    }
    std::vector<uint8_t> m_frame;
    std::vector<uint16_t> m_depth;
};

TEST_F(PolygonFillersTest, ATriangleTurnedTheOtherWayIsNotDrawn) {
    // Rows grow downwards, so right along the top and then down to (30,40) is clockwise on the
    // screen. The reversed one is filled first, while the frame is still empty.
    const FillCorner clockwise[3] = {{10, 10, 0, 7}, {50, 10, 0, 7}, {30, 40, 0, 7}};
    const FillCorner reversed[3] = {{10, 10, 0, 7}, {30, 40, 0, 7}, {50, 10, 0, 7}};
    FillPolygonFlat(m_frame.data(), kW, reversed, 3);
    EXPECT_EQ(Painted(), 0);
    FillPolygonFlat(m_frame.data(), kW, clockwise, 3);
    EXPECT_EQ(At(30, 20), 7);
    EXPECT_EQ(At(10, 10), 7);
    EXPECT_EQ(At(30, 40), 0); // the bottom row belongs to no edge
}

TEST_F(PolygonFillersTest, APolygonAcrossTheTopIsDrawnFromRowZeroWhereItsEdgesWouldBe) {
    // Both triangles have the same shape, the second 20 rows lower, so row y of the cut one must
    // equal row y + 20 of the whole one.
    const FillCorner cut[3] = {{100, -20, 0, 9}, {140, -20, 0, 9}, {120, 20, 0, 9}};
    FillPolygonFlat(m_frame.data(), kW, cut, 3);
    std::vector<uint8_t> whole(kW * kH, 0);
    const FillCorner lowered[3] = {{100, 0, 0, 9}, {140, 0, 0, 9}, {120, 40, 0, 9}};
    FillPolygonFlat(whole.data(), kW, lowered, 3);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 90; x < 150; ++x) ASSERT_EQ(At(x, y), whole[(y + 20) * kW + x]) << x << "," << y;
    // At row 0 the edges have run 20 of their 40 rows and moved 10 columns inwards, to 110 and 130
    // exactly. The span expected of the filler is 109 to 130, both ends painted.
    EXPECT_EQ(At(109, 0), 9);
    EXPECT_EQ(At(108, 0), 0);
    EXPECT_EQ(At(130, 0), 9);
    EXPECT_EQ(At(131, 0), 0);
}

TEST_F(PolygonFillersTest, ASpanFromAColumnToItselfFillsOnePixel) {
    // One row high and no column wide: both ends of the span are column 100, and since ends are
    // inclusive that makes one pixel. The frame is not cleared before the Gouraud call, so a count
    // still at 1 means it strays nowhere else.
    const FillCorner sliver[3] = {{100, 10, 0, 5}, {100, 10, 0, 5}, {100, 11, 0, 5}};
    FillPolygonFlat(m_frame.data(), kW, sliver, 3);
    EXPECT_EQ(Painted(), 1);
    EXPECT_EQ(At(100, 10), 5);
    FillPolygonGouraud(m_frame.data(), kW, sliver, 3);
    EXPECT_EQ(Painted(), 1);
}

TEST_F(PolygonFillersTest, TheDepthFormsKeepAPixelWhoseDepthIsEqual) {
    // The corner's third value is its depth. A smaller depth is nearer, and the test is strict:
    // 1000 against the buffer's 1000 draws nothing, while 999 passes and is stored in the depth
    // buffer.
    const FillCorner square[4] = {{10, 10, 1000, 4}, {20, 10, 1000, 4}, {20, 20, 1000, 4}, {10, 20, 1000, 4}};
    FillPolygonFlatDepth(m_frame.data(), kW, m_depth.data(), kW, square, 4);
    FillPolygonGouraudDepth(m_frame.data(), kW, m_depth.data(), kW, square, 4);
    EXPECT_EQ(Painted(), 0);
    const FillCorner nearer[4] = {{10, 10, 999, 4}, {20, 10, 999, 4}, {20, 20, 999, 4}, {10, 20, 999, 4}};
    FillPolygonFlatDepth(m_frame.data(), kW, m_depth.data(), kW, nearer, 4);
    EXPECT_EQ(At(15, 15), 4);
    EXPECT_EQ(m_depth[15 * kW + 15], 999);
    EXPECT_EQ(m_depth[25 * kW + 15], 1000);
}

TEST_F(PolygonFillersTest, GouraudRampsAcrossEachSpanAndTheWindowCutsItWithoutShiftingIt) {
    // 63 colours over 63 columns make one step a pixel, so column x shows about 16 + (x - 100),
    // and column 162 about 78.
    const FillCorner ramp[4] = {{100, 10, 0, 16}, {163, 10, 0, 79}, {163, 20, 0, 79}, {100, 20, 0, 16}};
    FillPolygonGouraud(m_frame.data(), kW, ramp, 4);
    EXPECT_EQ(At(100, 15), 16);
    for (int32_t x = 101; x < 163; ++x) EXPECT_GE(At(x, 15), At(x - 1, 15));
    EXPECT_GT(At(162, 15), 70);
    const std::vector<uint8_t> whole = m_frame;
    m_frame.assign(kW * kH, 0);
    // With the window cut to columns 120 to 139, column 120 must still show about 36, as in the
    // uncut ramp. A filler that began the ramp at the window's edge would show 16 there.
    SetViewProjection(&gViewWindow, 320, 240, 640, 480, 0, 480, 120, 140);
    FillPolygonGouraud(m_frame.data(), kW, ramp, 4);
    for (int32_t x = 100; x < 170; ++x)
        EXPECT_EQ(At(x, 15), x >= 120 && x < 140 ? whole[15 * kW + x] : 0) << x;
}

TEST_F(PolygonFillersTest, NoEdgeOrSpanIsTooLongForTheFillers) {
    // Far taller and wider than the reciprocal table reaches: the edges still run true.
    const FillCorner huge[3] = {{0, 0, 0, 3}, {3000, 0, 0, 3}, {0, 2000, 0, 3}};
    FillPolygonGouraud(m_frame.data(), kW, huge, 3);
    for (int32_t y : {0, 100, 479}) {
        EXPECT_EQ(At(0, y), 3);
        EXPECT_EQ(At(639, y), 3);
    }
    m_frame.assign(kW * kH, 0);
    // The right edge goes from 12 to 10 over 3000 rows. At row 240 it has run 1740 of them and
    // stands at about 10.8, so column 10 is filled and column 12 is not.
    const FillCorner tall[3] = {{10, -1500, 0, 3}, {12, -1500, 0, 3}, {10, 1500, 0, 3}};
    FillPolygonFlatDepth(m_frame.data(), kW, m_depth.data(), kW, tall, 3);
    EXPECT_EQ(At(10, 240), 3);
    EXPECT_EQ(At(12, 240), 0);
    for (int32_t y = 0; y < kH; ++y) ASSERT_EQ(At(20, y), 0);
    // Without a table at all the fillers divide.
    FreeFixedReciprocalTable();
    // TearDown frees the table once more after this test, so freeing it twice has to be harmless.
    m_frame.assign(kW * kH, 0);
    FillPolygonGouraud(m_frame.data(), kW, huge, 3);
    EXPECT_EQ(At(639, 479), 3);
}

TEST_F(PolygonFillersTest, AListIsFilledCornersLastFirstInItsTexturesFirstColour) {
    const uint8_t texel = 42;
    const TextureImage image{1, 1, &texel};
    // Turned the other way on the screen: the list filler takes the corners last first.
    ScreenVertex v[3] = {{10, 10, 0, 0}, {30, 40, 0, 0}, {50, 10, 0, 0}};
    ScreenVertex* corners[3] = {&v[0], &v[1], &v[2]};
    PolygonRecord polygon{};
    polygon.vertexCount = 3;
    polygon.vertices = corners;
    polygon.texture = &image;
    // Copied before polygon.next is set, so the second record's own next stays null and ends the
    // list.
    PolygonRecord second = polygon;
    ScreenVertex w[3] = {{110, 10, 2000, 0}, {130, 40, 2000, 0}, {150, 10, 2000, 0}};
    ScreenVertex* far[3] = {&w[0], &w[1], &w[2]};
    second.vertices = far;
    // Only this record asks for the depth test. The first has no flags and is drawn whatever the
    // depth buffer holds.
    second.flags = kPolyDepthTest;
    polygon.next = &second;
    DrawPolygonListFlat(m_frame.data(), kW, m_depth.data(), kW, &polygon);
    EXPECT_EQ(At(30, 20), 42);
    EXPECT_EQ(At(130, 20), 0); // depth 2000 lies behind the buffer's 1000
}

TEST_F(PolygonFillersTest, ADiscCutByTheLeftEdgeShowsTheTexelsOfTheUncutOne) {
    std::vector<uint8_t> texture(64 * 64);
    // A column adds 3 and a row adds 5, so swapped axes give different values: texel (42,32) is 31
    // after the byte wraps, texel (32,42) is 51.
    for (int32_t i = 0; i < 64 * 64; ++i) texture[i] = static_cast<uint8_t>((i % 64) * 3 + (i / 64) * 5 + 1);
    gSurfaceDesc.m_surface = m_frame.data();
    gSurfaceDesc.m_pitch = kW;
    DrawRotatedDisc(110, 100, 20, 64, texture.data(), 32, 32, 20, 300);
    const std::vector<uint8_t> whole = m_frame;
    EXPECT_NE(At(110, 100), 0);
    EXPECT_EQ(At(131, 100), 0);
    m_frame.assign(kW * kH, 0);
    DrawRotatedDisc(10, 100, 20, 64, texture.data(), 32, 32, 20, 300);
    // The second disc's centre is 100 columns further left, so column x matches x + 100 of the
    // first. The compared block reaches past the disc on its uncut sides, so stray pixels there
    // count too.
    for (int32_t y = 75; y < 125; ++y)
        for (int32_t x = 0; x < 35; ++x) ASSERT_EQ(At(x, y), whole[y * kW + x + 100]) << x << "," << y;
    // Unturned, the centre shows a texel at the texture's centre; a quarter turn swaps the axes.
    auto near = [&texture](uint8_t shown, int32_t u, int32_t v) {
        // Accepts the texel itself or its neighbour one column or one row before, as the sampled
        // point may fall just short of a whole texel.
        for (int32_t dv = -1; dv <= 0; ++dv)
            for (int32_t du = -1; du <= 0; ++du)
                if (shown == texture[(v + dv) * 64 + u + du]) return true;
        return false;
    };
    m_frame.assign(kW * kH, 0);
    DrawRotatedDisc(110, 100, 20, 64, texture.data(), 32, 32, 20, 0);
    EXPECT_TRUE(near(At(110, 100), 32, 32));
    EXPECT_TRUE(near(At(120, 100), 42, 32));
    DrawRotatedDisc(110, 100, 20, 64, texture.data(), 32, 32, 20, 512);
    EXPECT_TRUE(near(At(120, 100), 32, 42));
}

TEST_F(PolygonFillersTest, ATexturedSpanIsCutToTheScreenAndDrawsNothingBackwards) {
    uint8_t texels[16];
    for (int32_t i = 0; i < 16; ++i) texels[i] = static_cast<uint8_t>(i + 1);
    uint8_t* row = m_frame.data();
    // Backwards, wholly left of the screen and wholly right of it: none may paint. Texture
    // positions are 16.16 fixed point, hence the shifts.
    DrawTexturedSpan(row, texels, 16, 5, 4, 0, 0, 4 << 16, 0);
    DrawTexturedSpan(row, texels, 16, -10, -1, 0, 0, 4 << 16, 0);
    DrawTexturedSpan(row, texels, 16, 640, 700, 0, 0, 4 << 16, 0);
    EXPECT_EQ(Painted(), 0);
    // Both ends count, so 636 to 643 is 8 pixels for 16 texels. The step comes from the uncut
    // span: the four pixels left show texels 0, 2, 4 and 6, whose values are 1, 3, 5 and 7.
    DrawTexturedSpan(row, texels, 16, 636, 643, 0, 0, 16 << 16, 0); // two texels a pixel, cut at 639
    EXPECT_EQ(row[636], 1);
    EXPECT_EQ(row[637], 3);
    EXPECT_EQ(row[639], 7);
    EXPECT_EQ(Painted(), 4);
    std::vector<uint8_t> line(10, 0);
    // Column 0 is put at line[2], so that a write left of the screen lands in line[1], where it
    // can be seen, and not outside the vector.
    DrawTexturedSpan(line.data() + 2, texels, 16, -2, 5, 0, 0, 8 << 16, 0); // cut at 0: starts at texel 2
    EXPECT_EQ(line[2], 3);
    EXPECT_EQ(line[3], 4);
    EXPECT_EQ(line[1], 0);
}

TEST(PolyList2D, RecordsAreLinkedInOrderAndTheResetOnlyForgetsThem) {
    ResetPolyList2D();
    const ScreenVertex v[3] = {};
    Polygon2D a{3, {0, 1, 2}, v, {1, 2, 3}, 0, nullptr}, b = a, c = a;
    // The first record into an empty list becomes both head and tail, whichever end it is added
    // to.
    EXPECT_EQ(PrependPolyList2D(&b), &b);
    EXPECT_EQ(gPolyList2DHead, &b);
    EXPECT_EQ(gPolyList2DTail, &b);
    EXPECT_EQ(b.next, nullptr);
    AppendPolyList2D(&c);
    PrependPolyList2D(&a);
    EXPECT_EQ(gPolyList2DHead, &a);
    EXPECT_EQ(a.next, &b);
    EXPECT_EQ(b.next, &c);
    EXPECT_EQ(gPolyList2DTail, &c);
    ResetPolyList2D();
    EXPECT_EQ(gPolyList2DHead, nullptr);
    EXPECT_EQ(gPolyList2DTail, nullptr);
    // The list links the caller's own records and copies nothing, so a reset leaves their contents
    // as they were.
    EXPECT_EQ(a.colours[2], 3);
    EXPECT_EQ(a.count, 3);
    c.next = &a; // a record appended last forgets what it pointed at
    AppendPolyList2D(&c);
    EXPECT_EQ(c.next, nullptr);
    // The records are locals of this test, so the global list must let go of them before they go
    // out of scope.
    ResetPolyList2D();
}

class CardRectTest : public card_images::CardImageTest {};

TEST_F(CardRectTest, AGradientOfOnePixelCoversOnlyIt) {
    SetClipRect(0, 0, 640, 480);
    // Both corners belong to the rectangle, so equal corners still give one pixel, and 100 to 163
    // below is 64 columns.
    GlideFillGradientRect(10, 10, 10, 10, 200, 200);
    EXPECT_EQ(At(10, 10), Palette565(200));
    for (auto [x, y] : {std::pair{9, 10}, {11, 10}, {10, 9}, {10, 11}})
        EXPECT_EQ(At(x, y), 0) << x << "," << y;
    EXPECT_EQ(DepthAt(10, 10), 0xFFFF); // no depth written
    // The ramp runs from the left colour to the right one.
    GlideFillGradientRect(100, 50, 163, 60, 0, 31);
    EXPECT_EQ(At(100, 55), Palette565(0));
    EXPECT_GE(At(163, 55) >> 11, 29); // nearly the right colour's red (index 31 is red 248)
    // The list entry draws the list through the card.
    const ScreenVertex v[3] = {{300, 300, 0.5f, 0}, {340, 300, 0.5f, 0}, {300, 340, 0.5f, 0}};
    // The three indices pick corners from v, and each corner has colour 90, so the inside is flat.
    // The frame and depth pointers can be null because the drawing goes to the card.
    const Polygon2D triangle{3, {0, 1, 2}, v, {90, 90, 90}, 0, nullptr};
    GlideDrawPolyListEntry(nullptr, 0, nullptr, 0, &triangle);
    EXPECT_EQ(At(305, 305), Palette565(90));
    // Seen through: neither the colour beneath nor the rectangle's own.
    GlideFillTranslucentRect(100, 50, 163, 60, 200, 200);
    EXPECT_NE(At(120, 55), Palette565(200));
}

} // namespace
