#include <gtest/gtest.h>

#include <vector>

#include "frame/Display.h"
#include "frame/ScreenFont.h"
#include "frame/SineTable.h"

// A small frame buffer published as the locked back buffer.
class ScreenFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_pixels.assign(kPitch * 240, 0);
        gSurfaceDesc.m_surface = m_pixels.data();
        gSurfaceDesc.m_pitch = kPitch;
        gSurfaceDesc.m_width = 320;
        gSurfaceDesc.m_height = 240;
        BuildGlyphMap();
        InitSineTable();
        SetTextWindow(0, 0, 320, 200);
        SetTextClipping(1);
        SetTextMode(1);
        SetTextColor(255);
        gTextFadeCounter = 0;
        gTextFadeStep = 0;
    }
    void TearDown() override { gSurfaceDesc = SurfaceDesc{}; }
    uint8_t At(int x, int y) const { return m_pixels[y * kPitch + x]; }
    int InkInRow(int y) const {
        int n = 0;
        for (int x = 0; x < 320; ++x) n += At(x, y) != 0;
        return n;
    }

    static constexpr int kPitch = 328; // wider than the picture, as locked surfaces may be
    std::vector<uint8_t> m_pixels;
};

TEST_F(ScreenFontTest, MeasureText) {
    struct Case {
        const char* text;
        int32_t width;
    };
    const Case cases[] = {{"A", 3},
                          {"AB", 7},
                          {"\v200A", 3},
                          {"", 0},
                          {"M", 5},
                          {"1", 3},
                          {"a\x07"
                           "b",
                           7}};
    for (const Case& c : cases) EXPECT_EQ(MeasureText("%s", c.text), c.width) << c.text;
}

TEST_F(ScreenFontTest, GlyphsDrawAtTheCursorWithAbsentColumnsSkipped) {
    DrawTextAt(10, 20, "1");
    // Glyph 27: row 1 is 2 0 1 0 2 -> ink at the middle of three columns.
    EXPECT_EQ(At(10, 20), 0);
    EXPECT_EQ(At(11, 20), 255);
    EXPECT_EQ(At(12, 20), 0);
    for (int y = 20; y < 25; ++y) EXPECT_EQ(At(13, y), 0);
    EXPECT_EQ(gTextCursorX, 10); // drawing does not move the cursor

    DrawTextAt(50, 50, "\xc8"); // code 200: the box
    EXPECT_EQ(At(50, 50), 255);
    EXPECT_EQ(At(54, 54), 255);
    EXPECT_EQ(At(52, 52), 0);

    DrawTextAt(100, 100, "\v042A");
    EXPECT_EQ(At(101, 100), 42);
}

TEST_F(ScreenFontTest, ClippingAndOpaqueText) {
    DrawTextAt(0, 198, "H");
    EXPECT_GT(InkInRow(198), 0);
    EXPECT_GT(InkInRow(199), 0);
    EXPECT_EQ(InkInRow(200), 0);

    // Clipping off: still nothing outside the frame buffer.
    SetTextClipping(0);
    DrawTextAt(318, 238, "HELLO");
    DrawTextAt(-3, -2, "HELLO");
    SetTextClipping(1);

    SetTextMode(0);
    SetTextBackColor(9);
    DrawTextAt(200, 10, "I");
    EXPECT_EQ(At(200, 10), 255); // glyph 8 has one column
    EXPECT_EQ(At(201, 10), 0);   // nothing follows, so no trailing back colour
    DrawTextAt(200, 30, "II");
    EXPECT_EQ(At(201, 30), 9);
}

TEST_F(ScreenFontTest, FadeCounterRunsUpAndDown) {
    const int expected[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 9};
    for (int e : expected) EXPECT_EQ(StepTextFade(), e);
}

TEST_F(ScreenFontTest, LinesAndClipping) {
    DrawLine8(0, 0, 3, 0, 5);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(At(x, 0), 5);
    EXPECT_EQ(At(4, 0), 0);
    EXPECT_EQ(At(0, 1), 0);
    DrawLine8(10, 10, 13, 16, 6);
    EXPECT_EQ(At(10, 10), 6);
    EXPECT_EQ(At(13, 16), 6);

    gScreenWidth = 640;
    gScreenHeight = 480;
    gClipLeft = 0;
    gClipTop = 0;
    gClipRight = 640;
    gClipBottom = 480;
    int32_t x0 = -10, y0 = 5, x1 = 700, y1 = 5;
    ASSERT_EQ(ClipLine(&x0, &y0, &x1, &y1), 1);
    EXPECT_EQ(x0, 0);
    EXPECT_EQ(x1, 638);
    EXPECT_EQ(y0, 5);
    x0 = -10, y0 = -10, x1 = -1, y1 = 300;
    EXPECT_EQ(ClipLine(&x0, &y0, &x1, &y1), 0);
    x0 = 5, y0 = 5, x1 = 9, y1 = 9;
    ASSERT_EQ(ClipLine(&x0, &y0, &x1, &y1), 1);
    EXPECT_EQ(x1, 9);
}

TEST_F(ScreenFontTest, VectorRotations) {
    const float in[4] = {1, 0, 0, 7};
    float out[4] = {0, 0, 0, 0};
    RotateVectorAxis(out, in, 512, 2); // a quarter turn about z
    EXPECT_NEAR(out[0], 0, 1e-6);
    EXPECT_NEAR(out[1], 1, 1e-6);
    const float axis[3] = {0, 0, 1};
    RotateVectorAboutAxis(out, in, 512, axis);
    EXPECT_NEAR(out[0], 0, 1e-5);
    EXPECT_NEAR(out[1], 1, 1e-5);
    EXPECT_EQ(out[3], 7);
}

// The rotations read the shared sine table, so every machine turns a vector alike: a unit vector
// turned by any angle lands exactly on the table's cosine and sine, and a quarter turn is exact.
TEST_F(ScreenFontTest, VectorRotationsReadTheSineTable) {
    struct Axis {
        int32_t axis;
        int32_t from, to; // the component the unit vector lies along, and where a quarter turn takes it
    } axes[] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}};
    for (const Axis& a : axes) {
        for (int32_t angle = -2048; angle < 4096; ++angle) {
            float in[4] = {0, 0, 0, 5};
            in[a.from] = 1.0f;
            float out[4] = {9, 9, 9, 9};
            RotateVectorAxis(out, in, angle, a.axis);
            ASSERT_EQ(out[a.from], gSinTable[(angle + 512) & 0x7ff]) << a.axis << " " << angle;
            ASSERT_EQ(out[a.to], gSinTable[angle & 0x7ff]) << a.axis << " " << angle;
            ASSERT_EQ(out[3 - a.from - a.to], 0.0f) << a.axis << " " << angle;
        }
    }
    const float in[4] = {1, 2, 3, 4};
    float out[4] = {0, 0, 0, 0};
    RotateVectorAxis(out, in, 7, 3); // no such axis: nothing changes
    EXPECT_EQ(out[0], 0.0f);

    // About an axis the half angle is read: c = cos h, s = sin h with h = angle >> 1.
    const float z[3] = {0, 0, 1};
    const float x[4] = {1, 0, 0, 7};
    for (int32_t angle = -2048; angle < 4096; ++angle) {
        RotateVectorAboutAxis(out, x, angle, z);
        const float c = gSinTable[((angle >> 1) + 512) & 0x7ff], s = gSinTable[(angle >> 1) & 0x7ff];
        ASSERT_EQ(out[0], (c * c - s * s) * 1.0f) << angle;
        ASSERT_EQ(out[1], 2.0f * c * s) << angle;
        ASSERT_EQ(out[2], 0.0f) << angle;
        ASSERT_EQ(out[3], 7.0f) << angle;
    }
    struct Exact {
        int32_t angle;
        float x, y;
    } exact[] = {{0, 1, 0}, {1, 1, 0}, {1024, -1, 0}, {1025, -1, 0}, {2048, 1, 0}, {-2048, 1, 0}};
    for (const Exact& e : exact) {
        RotateVectorAboutAxis(out, x, e.angle, z);
        EXPECT_EQ(out[0], e.x) << e.angle;
        EXPECT_EQ(out[1], e.y) << e.angle;
    }
}
