// The earlier build draws the HUD's lines, fills, circles and pictures into the locked 8-bit frame,
// the same pixels the card's program draws on the card.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "Screen2DCases.h"
#include "frame/Display.h"
#include "frame/Palettes.h"
#include "render/FrameRender.h"
#include "render/Glide2D.h"
#include "render/GlideBlits.h"
#include "render/GlideServices.h"
#include "render/GlideStart.h"
#include "render/SoftFrameBuffer.h"
#include "render/TexturePalette.h"

namespace {

constexpr int32_t kW = 640, kH = 480;
constexpr uint8_t kPaper = 3;

class Soft2DTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = gSurfaceDesc;
        std::copy(std::begin(gTexturePalette), std::end(gTexturePalette), m_palette);
        m_frame.assign(kW * kH, kPaper);
        gSurfaceDesc.m_surface = m_frame.data();
        gSurfaceDesc.m_pitch = kW;
        gSurfaceDesc.m_width = kW;
        gSurfaceDesc.m_height = kH;
        SetClipRect(0, 0, kW, kH);
    }
    void TearDown() override {
        gSurfaceDesc = m_saved;
        std::copy(std::begin(m_palette), std::end(m_palette), gTexturePalette);
        SetClipRect(0, 0, kW, kH);
    }
    uint8_t At(int32_t x, int32_t y) const { return m_frame[y * kW + x]; }

    std::vector<uint8_t> m_frame;

private:
    SurfaceDesc m_saved;
    uint32_t m_palette[256] = {};
};

TEST_F(Soft2DTest, TheSharedCallsLeaveTheCardsPixels) {
    screen2d::SetCasePalette();
    screen2d::DrawCases();
    screen2d::Drawn drawn;
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x)
            if (At(x, y) != kPaper) drawn[{x, y}] = At(x, y);
    EXPECT_EQ(drawn.size(), screen2d::kExpectedPixels);
    EXPECT_EQ(screen2d::Fingerprint(drawn), screen2d::kExpectedFingerprint);
}

TEST_F(Soft2DTest, PicturesLeaveOutTheKeyColourAndNeverReadOutsideThemselves) {
    gTexturePalette[9] = kChromaKey;
    const uint8_t picture[2 * 2] = {9, 40, 41, 9};
    GlideBlitImage(10, 10, 14, 14, 0, 2, 2, 0, 0, picture); // each texel 2 x 2
    EXPECT_EQ(At(10, 10), kPaper);
    EXPECT_EQ(At(12, 11), 40);
    EXPECT_EQ(At(11, 12), 41);
    EXPECT_EQ(At(13, 13), kPaper);
    EXPECT_EQ(At(14, 10), kPaper); // right and bottom lie outside
    // A source rectangle reaching past the picture, or empty, draws nothing.
    const std::vector<uint8_t> before = m_frame;
    GlideBlitImageRect(BlitRect{0, 0, 3, 2}, BlitRect{0, 0, 30, 20}, BlitImage{2, 2, picture}, 0.5f);
    GlideBlitImageRect(BlitRect{1, 0, 1, 2}, BlitRect{0, 0, 30, 20}, BlitImage{2, 2, picture}, 0.5f);
    // Off the frame's edges: cut, nothing written outside.
    GlideBlitImage(-3, 470, 700, 500, 0, 2, 2, 0, 0, picture);
    EXPECT_EQ(At(400, 479), 40);
    EXPECT_EQ(std::vector<uint8_t>(m_frame.begin(), m_frame.begin() + 460 * kW),
              std::vector<uint8_t>(before.begin(), before.begin() + 460 * kW));
}

TEST_F(Soft2DTest, NothingDrawsWithoutALockedFrame) {
    gSurfaceDesc.m_surface = nullptr;
    screen2d::SetCasePalette();
    screen2d::DrawCases();
    for (uint8_t p : m_frame) ASSERT_EQ(p, kPaper);
}

TEST_F(Soft2DTest, APolygonIsDrawnWhicheverWayItsCornersTurn) {
    ASSERT_TRUE(AllocFrameBuffer());
    const ViewWindow savedWindow = gViewWindow;
    SetViewProjection(&gViewWindow, 320, 240, 640, 480, 0, 480, 0, 640);
    const ScreenVertex corners[4] = {
        {100, 100, 0.5f, 0}, {140, 100, 0.5f, 0}, {140, 130, 0.5f, 0}, {100, 130, 0.5f, 0}};
    const int16_t turns[2][4] = {{0, 1, 2, 3}, {3, 2, 1, 0}}; // clockwise on the screen, and the other way
    for (const auto& order : turns) {
        m_frame.assign(kW * kH, kPaper);
        ClearFrameDepthBuffer();
        Polygon2D polygon{
            4,      {order[0], order[1], order[2], order[3]}, corners, {20, 20, 20, 20}, kPoly2DDepthWrite,
            nullptr};
        GlideDrawPolyList(&polygon);
        int32_t filled = 0;
        for (uint8_t p : m_frame) filled += p == 20;
        EXPECT_EQ(filled, 41 * 30) << "corners from " << order[0]; // a span holds both its ends
    }
    gViewWindow = savedWindow;
    FreeFrameBuffer();
}

// A translucent polygon shows the frame through it as the card does, its colour at about half
// strength: over the palette's colours, side by side, the pixels land nearer the card's blend than they
// stood; a pale colour lightens a middle grey and a dark red darkens it without blacking it out. The
// palette runs in ramps of sixteen from black up to a colour: greys, then reds, then greens.
TEST_F(Soft2DTest, TranslucentPolygonsShowTheFrameThroughAsTheCardDoes) {
    ASSERT_TRUE(AllocFrameBuffer());
    const ViewWindow savedWindow = gViewWindow;
    SetViewProjection(&gViewWindow, 320, 240, 640, 480, 0, 480, 0, 640);
    const int32_t tops[3][3] = {{255, 255, 255}, {255, 64, 48}, {64, 200, 64}};
    for (int32_t i = 0; i < 256; ++i) {
        const int32_t* top = tops[std::min(i >> 4, 2)];
        const auto channel = [&](int32_t c) { return static_cast<uint32_t>(top[c] * (i & 15) / 15); };
        gTexturePalette[i] = channel(2) | channel(1) << 8 | channel(0) << 16;
    }
    CreateTranslucencyTable();
    const auto rgb = [](int32_t i) {
        const auto index = static_cast<uint8_t>(i);
        return std::array<double, 3>{double(PaletteRed(index)), double(PaletteGreen(index)),
                                     double(PaletteBlue(index))};
    };
    const auto distance = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
        return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
    };
    const auto brightness = [&](int32_t i) { return rgb(i)[0] + rgb(i)[1] + rgb(i)[2]; };
    constexpr uint8_t kPale = 14, kDarkRed = 19;
    constexpr int32_t kMidGrey = 8, kRow = 115;
    const ScreenVertex corners[4] = {
        {0, 100, 0.25f, 0}, {256, 100, 0.25f, 0}, {256, 130, 0.25f, 0}, {0, 130, 0.25f, 0}};
    for (uint8_t ink : {kPale, kDarkRed}) {
        SCOPED_TRACE(testing::Message() << "colour " << int(ink));
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x) m_frame[y * kW + x] = static_cast<uint8_t>(x & 255);
        ClearFrameDepthBuffer();
        Polygon2D polygon{4, {0, 1, 2, 3}, corners, {ink, ink, ink, ink}, kPoly2DTranslucent, nullptr};
        GlideDrawPolyList(&polygon);
        double shownOff = 0.0, leftOff = 0.0;
        for (int32_t x = 0; x < 256; ++x) {
            std::array<double, 3> card = rgb(x);
            for (int32_t c = 0; c < 3; ++c) card[c] += 127.0 / 255.0 * (rgb(ink)[c] - card[c]);
            shownOff += distance(rgb(At(x, kRow)), card);
            leftOff += distance(rgb(x), card);
        }
        EXPECT_LT(shownOff, leftOff);
        const uint8_t grey = At(kMidGrey, kRow);
        if (ink == kPale)
            EXPECT_GT(brightness(grey), brightness(kMidGrey));
        else
            EXPECT_LT(brightness(grey), brightness(kMidGrey));
        EXPECT_NE(grey, 0) << "the ramp's black";
    }
    gViewWindow = savedWindow;
    FreeFrameBuffer();
}

} // namespace
