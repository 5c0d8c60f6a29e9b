// Which pixels a polygon covers: the rows strictly below its top and down to its bottom, the columns
// strictly right of its left edge and up to its right edge, and the choice of the two top edges.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

#include "RasterKit.h"

namespace {

constexpr uint8_t kInk = 9;

TEST(RasterCoverage, TriangleRowsAndColumnsFollowTheSampleRule) {
    GuardedFrame f(32, 32);
    TestPolygon t({{10, 10, 0, 0}, {5, 20, 0, 0}, {15, 20, 0, 0}}, 0, kInk);
    Draw(f, t);
    EXPECT_EQ(f.Run(10, kInk), (std::pair<int32_t, int32_t>{0, 0}))
        << "the row at the top vertex stays empty";
    EXPECT_EQ(f.Run(11, kInk), (std::pair<int32_t, int32_t>{10, 11}));
    EXPECT_EQ(f.Run(15, kInk), (std::pair<int32_t, int32_t>{8, 13}));
    EXPECT_EQ(f.Run(20, kInk), (std::pair<int32_t, int32_t>{6, 16})) << "the bottom row is drawn";
    EXPECT_EQ(f.Run(21, kInk), (std::pair<int32_t, int32_t>{0, 0}));
}

TEST(RasterCoverage, EdgesOnWholeCoordinates) {
    struct Case {
        const char* what;
        TestPolygon polygon;
        int32_t row;
        std::pair<int32_t, int32_t> run;
    };
    Case cases[] = {
        // A vertical left edge at x = 7 leaves column 7 out; a right one at x = 7 takes it in.
        {"left edge at 7",
         TestPolygon({{7, 2, 0, 0}, {7, 10, 0, 0}, {12, 10, 0, 0}, {12, 2, 0, 0}}, 0, kInk),
         5,
         {8, 13}},
        {"right edge at 7",
         TestPolygon({{2, 2, 0, 0}, {2, 10, 0, 0}, {7, 10, 0, 0}, {7, 2, 0, 0}}, 0, kInk),
         5,
         {3, 8}},
        // A corner exactly on row 5: the edge from it starts at row 6, the edge into it covers row 5.
        {"corner on row 5, below",
         TestPolygon({{4, 5, 0, 0}, {4, 9, 0, 0}, {9, 9, 0, 0}}, 0, kInk),
         5,
         {0, 0}},
        {"corner on row 5, above",
         TestPolygon({{4, 1, 0, 0}, {4, 5, 0, 0}, {9, 5, 0, 0}}, 0, kInk),
         5,
         {5, 10}},
        // A horizontal top edge gets no record; the smaller x is the left edge.
        {"flat top",
         TestPolygon({{3, 4, 0, 0}, {3, 8, 0, 0}, {11, 8, 0, 0}, {11, 4, 0, 0}}, 0, kInk),
         5,
         {4, 12}},
        // Every corner within one row band: nothing.
        {"one band", TestPolygon({{3, 4.1f, 0, 0}, {6, 4.9f, 0, 0}, {11, 4.5f, 0, 0}}, 0, kInk), 4, {0, 0}},
    };
    for (Case& c : cases) {
        GuardedFrame f(24, 16);
        Draw(f, c.polygon);
        EXPECT_EQ(f.Run(c.row, kInk), c.run) << c.what;
    }
}

TEST(RasterCoverage, PolygonsSharingAnEdgeNeitherOverlapNorLeaveAGap) {
    // Two triangles of a quad, split along a slanted diagonal, drawn in separate frames.
    GuardedFrame a(40, 40), b(40, 40), whole(40, 40);
    TestPolygon first({{3.3f, 2.7f, 0, 0}, {5.1f, 33.2f, 0, 0}, {31.7f, 4.4f, 0, 0}}, 0, 1);
    TestPolygon second({{31.7f, 4.4f, 0, 0}, {5.1f, 33.2f, 0, 0}, {36.2f, 35.9f, 0, 0}}, 0, 1);
    TestPolygon quad({{3.3f, 2.7f, 0, 0}, {5.1f, 33.2f, 0, 0}, {36.2f, 35.9f, 0, 0}, {31.7f, 4.4f, 0, 0}}, 0,
                     1);
    Draw(a, first);
    Draw(b, second);
    Draw(whole, quad);
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 40; ++x) {
            const int32_t n = a.Pixel(x, y) + b.Pixel(x, y);
            ASSERT_LE(n, 1) << "drawn twice at " << x << ", " << y;
            ASSERT_EQ(n, whole.Pixel(x, y)) << "gap or extra pixel at " << x << ", " << y;
        }
}

TEST(RasterCoverage, LeftChainOfTwoEdgesChangesRecordsBelowTheSharedCorner) {
    // Left chain: (10, 2) -> (5, 12) -> (10, 22); right: the vertical edge at x = 20.
    GuardedFrame f(32, 32);
    TestPolygon q({{10, 2, 0, 0}, {5, 12, 0, 0}, {10, 22, 0, 0}, {20, 22, 0, 0}, {20, 2, 0, 0}}, 0, kInk);
    Draw(f, q);
    for (int32_t y = 3; y <= 22; ++y) {
        const float xl =
            y <= 12 ? 10.0f - 0.5f * static_cast<float>(y - 2) : 5.0f + 0.5f * static_cast<float>(y - 12);
        const int32_t first = static_cast<int32_t>(std::floor(xl)) + 1;
        EXPECT_EQ(f.Run(y, kInk), (std::pair<int32_t, int32_t>{first, 21})) << "row " << y;
    }
}

TEST(RasterCoverage, EveryRotationOfTheCornersDrawsTheSamePixels) {
    const ScreenVertex corners[] = {{12.4f, 1.6f, 0, 0},
                                    {2.2f, 9.5f, 0, 0},
                                    {7.9f, 27.3f, 0, 0},
                                    {25.1f, 20.8f, 0, 0},
                                    {27.6f, 6.1f, 0, 0}};
    GuardedFrame reference(32, 32);
    for (int32_t r = 0; r < 5; ++r) {
        GuardedFrame f(32, 32);
        TestPolygon p({corners[r % 5], corners[(r + 1) % 5], corners[(r + 2) % 5], corners[(r + 3) % 5],
                       corners[(r + 4) % 5]},
                      0, kInk);
        Draw(f, p);
        if (r == 0)
            reference = f;
        else
            EXPECT_EQ(f.pixels, reference.pixels) << "rotation " << r;
    }
    EXPECT_GT(reference.Count(kInk), 300);
}

TEST(RasterCoverage, SliverWhoseTopEdgesAgreeInEveryValueDrawsWholeFromAnyTopCorner) {
    // The two edges from the top corner agree in x, fraction, slope and slope fraction on the first
    // row; only the right side's second edge reaches past column 11. A walk that takes the wrong top
    // edge as left loses those pixels.
    const ScreenVertex corners[] = {
        {10.99999f, 0.5f, 0, 0}, {10.99999f, 40.5f, 0, 0}, {11.00001f, 20.5f, 0, 0}};
    GuardedFrame reference(24, 48);
    for (int32_t r = 0; r < 3; ++r) {
        GuardedFrame f(24, 48);
        TestPolygon p({corners[r], corners[(r + 1) % 3], corners[(r + 2) % 3]}, 0, kInk);
        Draw(f, p);
        if (r == 0)
            reference = f;
        else
            EXPECT_EQ(f.pixels, reference.pixels) << "top at corner " << (3 - r) % 3;
    }
    EXPECT_GT(reference.Count(kInk), 0);
    for (int32_t y = 0; y < 48; ++y) {
        const auto run = reference.Run(y, kInk);
        if (run.first != run.second) {
            EXPECT_EQ(run, (std::pair<int32_t, int32_t>{11, 12})) << "row " << y;
        }
    }
}

TEST(RasterCoverage, CallersRoundingModeComesBack) {
    GuardedFrame f(16, 16);
    TestPolygon t({{1, 1, 0, 0}, {1, 9, 0, 0}, {9, 9, 0, 0}}, 0, kInk);
    for (int mode : {FE_TONEAREST, FE_UPWARD, FE_TOWARDZERO, FE_DOWNWARD}) {
        std::fesetround(mode);
        Draw(f, t);
        EXPECT_EQ(std::fegetround(), mode);
    }
    std::fesetround(FE_TONEAREST);
}

} // namespace
