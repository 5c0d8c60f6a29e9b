#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame/BitmapButton.h"
#include "frame/Bitmaps.h"
#include "frame/Display.h"
#include "frame/Picture.h"
#include "frame/ScreenPrimitives.h"
#include "platform/display2d/Surface8.h"

namespace {

constexpr uint8_t kPaper = 7;
constexpr uint8_t kInk = 200;

// A small locked frame (with a pitch wider than its rows) and a clip rectangle; both put back after.
class FrameFixture : public ::testing::Test {
protected:
    static constexpr int32_t kWidth = 40, kHeight = 30, kPitch = 48;

    void SetUp() override {
        m_savedFrame = gSurfaceDesc;
        m_savedClip = {gClipLeft, gClipTop, gClipRight, gClipBottom};
        m_pixels.assign(kPitch * kHeight, kPaper);
        gSurfaceDesc.m_surface = m_pixels.data();
        gSurfaceDesc.m_pitch = kPitch;
        gSurfaceDesc.m_width = kWidth;
        gSurfaceDesc.m_height = kHeight;
        Clip(0, 0, kWidth, kHeight);
    }
    void TearDown() override {
        gSurfaceDesc = m_savedFrame;
        Clip(m_savedClip[0], m_savedClip[1], m_savedClip[2], m_savedClip[3]);
    }

    static void Clip(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        gClipLeft = left, gClipTop = top, gClipRight = right, gClipBottom = bottom;
    }
    uint8_t At(int32_t x, int32_t y) const { return m_pixels[y * kPitch + x]; }
    // The frame's pixels as rows of '#' (ink) and '.' (paper); anything else as '?'.
    std::vector<std::string> Inked() const {
        std::vector<std::string> rows;
        for (int32_t y = 0; y < kHeight; ++y) {
            std::string row;
            for (int32_t x = 0; x < kWidth; ++x)
                row += At(x, y) == kInk ? '#' : At(x, y) == kPaper ? '.' : '?';
            rows.push_back(row);
        }
        return rows;
    }
    int32_t InkCount() const {
        int32_t n = 0;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) n += At(x, y) == kInk;
        return n;
    }
    // True when the pixels of x0..x1, y0..y1 (inclusive) are ink and no others are.
    bool OnlyInked(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                if ((At(x, y) == kInk) != (x >= x0 && x <= x1 && y >= y0 && y <= y1)) return false;
        // The bytes past each row (the pitch's padding) stay untouched.
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = kWidth; x < kPitch; ++x)
                if (m_pixels[y * kPitch + x] != kPaper) return false;
        return true;
    }

    std::vector<uint8_t> m_pixels;

private:
    SurfaceDesc m_savedFrame;
    std::vector<int32_t> m_savedClip;
};

struct FillCase {
    const char* what;
    bool clipped;
    int32_t clip[4];  // left, top, right, bottom (exclusive)
    int32_t rect[4];  // x0, y0, x1, y1 as asked
    int32_t inked[4]; // what is drawn; x0 > x1 for nothing
};

class FillTable : public FrameFixture, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillTable, DrawsExactlyItsPixels) {
    const FillCase& c = GetParam();
    Clip(c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
    if (c.clipped)
        FillScreenRectClipped(c.rect[0], c.rect[1], c.rect[2], c.rect[3], kInk);
    else
        FillScreenRect(c.rect[0], c.rect[1], c.rect[2], c.rect[3], kInk);
    EXPECT_TRUE(OnlyInked(c.inked[0], c.inked[1], c.inked[2], c.inked[3])) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Fills, FillTable,
    ::testing::Values(
        FillCase{"one pixel", false, {0, 0, 40, 30}, {10, 5, 10, 5}, {10, 5, 10, 5}},
        FillCase{"lead bytes, a dword, tail bytes", false, {0, 0, 40, 30}, {1, 0, 9, 0}, {1, 0, 9, 0}},
        FillCase{"narrow: four single bytes", false, {0, 0, 40, 30}, {5, 2, 8, 6}, {5, 2, 8, 6}},
        FillCase{"aligned both ends", false, {0, 0, 40, 30}, {4, 1, 11, 3}, {4, 1, 11, 3}},
        FillCase{"no height", false, {0, 0, 40, 30}, {2, 6, 9, 5}, {1, 1, 0, 0}},
        FillCase{"unclipped ignores the clip", false, {10, 10, 20, 20}, {0, 0, 5, 5}, {0, 0, 5, 5}},
        FillCase{"unclipped stays on the surface", false, {0, 0, 40, 30}, {-5, 28, 60, 90}, {0, 28, 39, 29}},
        FillCase{"wholly left of the clip", true, {10, 10, 30, 20}, {0, 12, 9, 15}, {1, 1, 0, 0}},
        FillCase{"wholly below the clip", true, {10, 10, 30, 20}, {12, 20, 15, 25}, {1, 1, 0, 0}},
        FillCase{"straddles the right edge", true, {10, 10, 30, 20}, {25, 12, 35, 14}, {25, 12, 29, 14}},
        FillCase{"straddles every edge", true, {10, 10, 30, 20}, {0, 0, 39, 29}, {10, 10, 29, 19}},
        FillCase{"clamped empty", true, {10, 10, 30, 20}, {20, 15, 18, 17}, {1, 1, 0, 0}},
        FillCase{"clip beyond the surface", true, {-10, -10, 90, 90}, {-3, -3, 50, 2}, {0, 0, 39, 2}}));

TEST_F(FrameFixture, NothingDrawsWithoutALockedFrame) {
    gSurfaceDesc.m_surface = nullptr;
    FillScreenRect(0, 0, 5, 5, kInk);
    FillScreenRectClipped(0, 0, 5, 5, kInk);
    DrawScreenCircleClipped(10, 10, 5, kInk);
    uint8_t texel = kInk;
    StretchBlitClipped(0, 0, 5, 5, BitmapInfo{1, 1, 4, &texel});
    EXPECT_EQ(InkCount(), 0);
}

TEST_F(FrameFixture, CircleOfRadiusZeroIsItsCentre) {
    DrawScreenCircleClipped(12, 9, 0, kInk);
    EXPECT_TRUE(OnlyInked(12, 9, 12, 9));
}

TEST_F(FrameFixture, CircleOutlineIsSymmetricAndMidpoint) {
    DrawScreenCircleClipped(20, 15, 5, kInk);
    const std::vector<std::string> rows = Inked();
    // The midpoint outline of radius 5, centred at (20, 15).
    const char* expected[] = {"....###....", "...#...#...", "..#.....#..", ".#.......#.",
                              "#.........#", "#.........#", "#.........#", ".#.......#.",
                              "..#.....#..", "...#...#...", "....###...."};
    for (int32_t k = 0; k < 11; ++k) EXPECT_EQ(rows[10 + k].substr(15, 11), expected[k]) << "row " << 10 + k;
    EXPECT_EQ(InkCount(), 24);
}

TEST_F(FrameFixture, CircleCentredOutsideTheClipDrawsTheVisibleArc) {
    Clip(10, 0, 40, 30);
    DrawScreenCircleClipped(5, 15, 8, kInk);
    // Only the right-hand arc, and nothing left of the clip.
    EXPECT_GT(InkCount(), 0);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < 10; ++x) EXPECT_NE(At(x, y), kInk);
    EXPECT_EQ(At(13, 15), kInk); // the rightmost point
    // Wholly outside: nothing.
    m_pixels.assign(m_pixels.size(), kPaper);
    DrawScreenCircleClipped(1, 15, 8, kInk);
    EXPECT_EQ(InkCount(), 0);
}

// A bottom-up picture whose pixel at column x of picture row y (0 the top) is 16 y + x.
std::vector<uint8_t> Gradient(int32_t side) {
    std::vector<uint8_t> px(side * side);
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x) px[(side - 1 - y) * side + x] = static_cast<uint8_t>(16 * y + x);
    return px;
}

TEST_F(FrameFixture, StretchDoublesEachPixelTopRowFirst) {
    std::vector<uint8_t> px = Gradient(8);
    StretchBlitClipped(2, 3, 17, 18, BitmapInfo{8, 8, 8, px.data()});
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) ASSERT_EQ(At(2 + x, 3 + y), 16 * (y / 2) + x / 2) << x << "," << y;
    EXPECT_EQ(At(1, 3), kPaper);
    EXPECT_EQ(At(18, 3), kPaper);
    EXPECT_EQ(At(2, 19), kPaper);
}

TEST_F(FrameFixture, StretchOfALargerPictureAndATopFirstView) {
    // 32 x 32 into 16 x 16: every second pixel; the top-first view of the same picture agrees.
    std::vector<uint8_t> bottomUp(32 * 32), topFirst(32 * 32);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x) {
            topFirst[y * 32 + x] = static_cast<uint8_t>(y * 3 + x);
            bottomUp[(31 - y) * 32 + x] = static_cast<uint8_t>(y * 3 + x);
        }
    StretchBlitClipped(0, 0, 15, 15, BitmapInfo{32, 32, 32, bottomUp.data()});
    const std::vector<uint8_t> first = m_pixels;
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) ASSERT_EQ(At(x, y), (2 * y + 1) * 3 + 2 * x) << x << "," << y;
    m_pixels.assign(m_pixels.size(), kPaper);
    StretchBlitClipped(0, 0, 15, 15, BottomUpView(topFirst.data(), 32, 32, 32));
    EXPECT_EQ(m_pixels, first);
}

TEST_F(FrameFixture, StretchSqueezesTheWholePictureIntoTheVisiblePart) {
    std::vector<uint8_t> px = Gradient(8);
    Clip(0, 0, 12, 30);
    StretchBlitClipped(4, 0, 19, 7, BitmapInfo{8, 8, 8, px.data()}); // 16 wide, 8 of them visible
    for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(At(4 + x, 0), x) << x;
    EXPECT_EQ(At(12, 0), kPaper);
}

TEST_F(FrameFixture, EmptyStretchesDrawNothing) {
    std::vector<uint8_t> px = Gradient(8);
    Clip(10, 10, 30, 20);
    StretchBlitClipped(0, 0, 9, 9, BitmapInfo{8, 8, 8, px.data()});     // outside
    StretchBlitClipped(15, 15, 12, 18, BitmapInfo{8, 8, 8, px.data()}); // x1 < x0
    StretchBlitClipped(12, 12, 15, 15, BitmapInfo{0, 8, 8, px.data()}); // no width
    StretchBlitClipped(12, 12, 15, 15, BitmapInfo{8, 8, 8, nullptr});   // no pixels
    for (uint8_t v : m_pixels) ASSERT_EQ(v, kPaper);
}

// A button in the earlier build: its picture stretched over it, else a plain block inside its edge. A
// button its clip cuts shows the part of its picture under the clip at the button's own scale.
TEST_F(FrameFixture, ButtonStretchesItsPictureOrFillsInsideItsEdge) {
    plat::Surface8 target(kWidth, kHeight);
    target.Fill(nullptr, kPaper);
    BitmapButton button(1);
    button.m_rect = {4, 6, 12, 14}; // 8 x 8
    const ScreenBox clip{0, 0, kWidth, kHeight};
    button.Draw(&target, 0, 0, &clip);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            const bool inside = x >= 5 && x <= 10 && y >= 7 && y <= 12;
            ASSERT_EQ(target.At(x, y), inside ? 110 : kPaper) << x << "," << y;
        }

    auto face = std::make_unique<Picture>();
    face->m_surface = new plat::Surface8(4, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            face->m_surface->Pixels()[y * face->m_surface->Pitch() + x] = 40 + 4 * y + x;
    button.SetPictures(face.get(), nullptr, nullptr, nullptr);
    button.m_rect = {4, 6, 12, 14};
    const ScreenBox upper{0, 0, kWidth, 10}; // the button's top four rows: the picture's top two
    button.Draw(&target, 0, 0, &upper);
    for (int32_t y = 6; y < 10; ++y)
        for (int32_t x = 4; x < 12; ++x)
            EXPECT_EQ(target.At(x, y), 40 + 4 * ((y - 6) / 2) + (x - 4) / 2) << x << "," << y;
    EXPECT_EQ(target.At(5, 10), 110);                   // below the clip: the earlier block stays
    const ScreenBox lowerRight{8, 10, kWidth, kHeight}; // its lower right quarter: the picture's
    button.Draw(&target, 0, 0, &lowerRight);
    for (int32_t y = 10; y < 14; ++y)
        for (int32_t x = 8; x < 12; ++x)
            EXPECT_EQ(target.At(x, y), 40 + 4 * ((y - 6) / 2) + (x - 4) / 2) << x << "," << y;
    EXPECT_EQ(target.At(5, 11), 110); // left of the clip
    // The display's own frame and clip are as they were.
    EXPECT_EQ(gSurfaceDesc.m_surface, m_pixels.data());
    EXPECT_EQ(gClipRight, kWidth);
}

} // namespace
