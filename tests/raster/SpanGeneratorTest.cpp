// The span generators and depth generators, one span at a time, and polygons that exercise their
// per-polygon set-up.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "RasterKit.h"
#include "render/SpanState.h"

namespace {

// One span of a polygon over columns [x0, x1) of the colour and depth row buffers.
void SetSpan(int32_t x0, int32_t x1) {
    static EdgeRecord left, right;
    left = right = EdgeRecord{};
    left.x = x0;
    right.x = x1;
    gSpan.left = &left;
    gSpan.right = &right;
    gSpan.x0 = x0;
    gSpan.x1 = x1;
    gSpan.skip = gSpan.cutRight = 0;
    gSpan.colourRow = gColourRowBuffer;
    gSpan.zRow = gDepthRowBuffer;
}

std::vector<int32_t> Colours(int32_t x0, int32_t n) {
    return std::vector<int32_t>(gColourRowBuffer + x0, gColourRowBuffer + x0 + n);
}

std::vector<int32_t> Depths(int32_t x0, int32_t n) {
    return std::vector<int32_t>(gDepthRowBuffer + x0, gDepthRowBuffer + x0 + n);
}

TEST(RasterSpans, ColourRampTakesTheWholePartOfTheValue) {
    const RoundDown down;
    struct Case {
        float start, step;
        std::vector<int32_t> colours;
    } cases[] = {
        {5.75f, 0.25f, {5, 6, 6, 6, 6, 7}},
        {300.2f, 0.0f, {44, 44}},
        {10.0f, -1.0f, {10, 9, 8, 7}},
    };
    for (const Case& c : cases) {
        SetSpan(3, 3 + static_cast<int32_t>(c.colours.size()));
        gSpan.left->value[kAttrColour] = c.start;
        gSpan.ddx[kAttrColour] = c.step;
        SetUpSpanColourRamp();
        FillSpanColourRamp();
        EXPECT_EQ(Colours(3, static_cast<int32_t>(c.colours.size())), c.colours)
            << c.start << " by " << c.step;
    }
}

// The swapped 16.16 walk pixel by pixel: whole part low, fraction high and one step ahead, every
// carry passed on.
template <typename T> std::vector<int32_t> CarryWalk(int32_t n, uint32_t start, uint32_t step) {
    auto swap = [](uint32_t v) { return (v << 16) | (v >> 16); };
    std::vector<int32_t> out;
    uint64_t sum = uint64_t{swap(start)} + (swap(step) & 0xFFFF0000u);
    for (int32_t k = 0; k < n; ++k) {
        const auto value = static_cast<uint32_t>(sum);
        out.push_back(static_cast<T>(value));
        sum = uint64_t{value} + swap(step) + (sum >> 32);
    }
    return out;
}

TEST(RasterSpans, SwappedStepsEqualTheCarryWalkForEveryLength) {
    // Rising steps take the four-pixels-a-vector form, falling ones and those whose whole part
    // wraps the carry walk; all equal the walk. A falling step drifts upward by at most one unit of
    // the fraction a pixel, never a whole step.
    std::vector<uint16_t> depths(kRasterMaxWidth + 1);
    std::vector<uint8_t> colours(kRasterMaxWidth + 1);
    const int64_t start = int64_t{30000} * 65536 + 12345;
    for (int64_t step : {int64_t{40000}, int64_t{-40000}, int64_t{3 * 65536 + 7}, int64_t{-65536 * 5 - 11},
                         int64_t{65536 * 60}}) {
        for (int32_t n = 0; n <= kRasterMaxWidth; ++n) {
            depths.assign(depths.size(), 0xBEEF);
            colours.assign(colours.size(), 0xEE);
            const auto s = static_cast<uint32_t>(start), d = static_cast<uint32_t>(step);
            StepSwappedDepths(depths.data(), n, s, d);
            StepSwappedColours(colours.data(), n, s, d);
            ASSERT_EQ(std::vector<int32_t>(depths.begin(), depths.begin() + n), CarryWalk<uint16_t>(n, s, d))
                << n << " pixels by " << step;
            ASSERT_EQ(std::vector<int32_t>(colours.begin(), colours.begin() + n), CarryWalk<uint8_t>(n, s, d))
                << n << " pixels by " << step;
            ASSERT_EQ(depths[n], 0xBEEF);
            ASSERT_EQ(colours[n], 0xEE);
            for (int32_t k = 0; k < n; ++k) {
                const int64_t drift = (depths[k] - ((start + k * step) >> 16)) & 0xFFFF;
                ASSERT_LE(drift, step < 0 ? 1 : 0) << "pixel " << k << " of " << n << ", step " << step;
            }
        }
    }
}

TEST(RasterSpans, AffineSamplingEqualsThePerPixelFormulaForEveryLength) {
    constexpr int32_t kPitch = 64, kHeight = 64;
    std::vector<uint8_t> texels(kPitch * kHeight);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<uint8_t>(i * 7 + i / 64);
    std::vector<uint8_t> out(kRasterMaxWidth + 1);
    struct Steps {
        int64_t u, v, du, dv;
    } runs[] = {
        {65536 * 0, 65536 * 3, 65536, 0},             // one texture row, texel by texel
        {65536 * 1 + 5, 65536 * 1, 6000, 32768},      // a row every second pixel
        {65536 * 63 + 999, 65536 * 60, -6400, -5000}, // both falling
        {-65536 * 3, 65536 * 70, 700, -900},          // starting outside: held to the edges
    };
    for (const Steps& s : runs) {
        for (int32_t n = 0; n <= kRasterMaxWidth; ++n) {
            out.assign(out.size(), 0xEE);
            int64_t u = s.u, v = s.v;
            SampleTexels(out.data(), n, texels.data(), kPitch, kHeight, u, v, s.du, s.dv);
            for (int32_t k = 0; k < n; ++k) {
                const int64_t tu = std::clamp<int64_t>((s.u + k * s.du) >> 16, 0, kPitch - 1);
                const int64_t tv = std::clamp<int64_t>((s.v + k * s.dv) >> 16, 0, kHeight - 1);
                ASSERT_EQ(out[k], texels[tv * kPitch + tu]) << "pixel " << k << " of " << n;
            }
            ASSERT_EQ(out[n], 0xEE);
            ASSERT_EQ(u, s.u + n * s.du);
            ASSERT_EQ(v, s.v + n * s.dv);
        }
    }
}

TEST(RasterSpans, PerspectiveSpanDividesEverySixteenPixels) {
    const RoundDown down;
    // A 64 x 64 texture whose texel is its column: the written row shows the u of every pixel.
    std::vector<uint8_t> texels(64 * 64);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<uint8_t>(i % 64);
    gSpan.texels = texels.data();
    gSpan.texPitch = 64;
    gSpan.texHeight = 64;
    gSpan.flags = kPolyTextured | kPolyPerspective;
    struct Case {
        const char* what;
        int32_t n;
        float w0, dw; // weight at the first pixel and per pixel
    } cases[] = {
        {"1 pixel", 1, 0.5f, 0.0f},
        {"16 pixels", 16, 0.5f, 0.0f},
        {"17 pixels", 17, 0.5f, 0.0f},
        {"40 pixels, w falling", 40, 0.5f, -0.005f},
    };
    for (const Case& c : cases) {
        SetSpan(0, c.n);
        // u = 2 + k / 2 over the span at constant w; with a falling w the true u grows faster.
        gSpan.ddx[kAttrU] = 0.5f * c.w0;
        gSpan.ddx[kAttrV] = 0.0f;
        gSpan.ddx[kAttrDepth] = c.dw;
        gSpan.left->value[kAttrU] = 2.0f * c.w0;
        gSpan.left->value[kAttrV] = 1.0f * c.w0;
        gSpan.left->value[kAttrDepth] = c.w0;
        for (int32_t a : {kAttrU, kAttrV, kAttrDepth})
            gSpan.right->value[a] = gSpan.left->value[a] + static_cast<float>(c.n) * gSpan.ddx[a];
        SetUpSpanPerspective();
        FillSpanPerspective();
        EXPECT_EQ(gSpan.startDepth, 65536.0f / c.w0) << c.what;
        const float lastW = c.w0 + static_cast<float>(c.n - 1) * c.dw;
        EXPECT_NEAR(gSpan.endDepth, 65536.0f / lastW, 1.0f) << c.what;
        EXPECT_EQ(gColourRowBuffer[0], 2) << c.what;
        for (int32_t k = 0; k < c.n; ++k) {
            const float w = c.w0 + static_cast<float>(k) * c.dw;
            const float u = (2.0f * c.w0 + static_cast<float>(k) * 0.5f * c.w0) / w;
            EXPECT_NEAR(gColourRowBuffer[k], u, 1.01f) << c.what << ", pixel " << k;
        }
        if (c.dw == 0.0f) {
            // Constant w: the affine result, each pixel floor(2 + k / 2) (the steps land exactly).
            for (int32_t k = 0; k < c.n; ++k)
                EXPECT_EQ(gColourRowBuffer[k], 2 + k / 2) << c.what << ", pixel " << k;
        }
    }
}

TEST(RasterSpans, PerspectiveSpansOfEveryLengthWithConstantWeightStepExactly) {
    const RoundDown down;
    std::vector<uint8_t> texels(512 * 2);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<uint8_t>(i % 512);
    gSpan.texels = texels.data();
    gSpan.texPitch = 512;
    gSpan.texHeight = 2;
    gSpan.flags = kPolyTextured | kPolyPerspective;
    for (int32_t n = 1; n <= kRasterMaxWidth; ++n) {
        SetSpan(0, n);
        gSpan.ddx[kAttrU] = 0.25f;
        gSpan.ddx[kAttrV] = gSpan.ddx[kAttrDepth] = 0.0f;
        gSpan.left->value[kAttrU] = 1.0f;
        gSpan.left->value[kAttrV] = 0.5f;
        gSpan.left->value[kAttrDepth] = gSpan.right->value[kAttrDepth] = 0.5f;
        gSpan.right->value[kAttrU] = 1.0f + 0.25f * static_cast<float>(n);
        gSpan.right->value[kAttrV] = 0.5f;
        gColourRowBuffer[n] = 0xEE;
        SetUpSpanPerspective();
        FillSpanPerspective();
        for (int32_t k = 0; k < n; ++k)
            ASSERT_EQ(gColourRowBuffer[k], (2 + k / 2) & 0xFF) << k << " of " << n;
        ASSERT_EQ(gColourRowBuffer[n], 0xEE);
    }
}

TEST(RasterSpans, DepthGenerators) {
    const RoundDown down;
    struct Case {
        const char* what;
        uint32_t flags;
        int32_t n;
        float start, end; // the perspective form's 16.16 depths, or the left edge's depth and d/dx
        std::vector<int32_t> depths;
    } cases[] = {
        {"perspective, 2 pixels",
         kPolyTextured | kPolyPerspective,
         2,
         65536000.0f,
         85196800.0f,
         {1000, 1100}},
        {"perspective, 1 pixel",
         kPolyTextured | kPolyPerspective,
         1,
         65536000.0f + 40000.0f,
         99999999.0f,
         {1000}},
        {"linear, 1 pixel", 0, 1, 70000.75f, 3.0f, {70000 & 0xFFFF}},
        {"linear, falling", 0, 4, 500.5f, -0.25f, {500, 500, 500, 499}},
    };
    for (const Case& c : cases) {
        SetSpan(5, 5 + c.n);
        gDepthRowBuffer[5 + c.n] = 0xABCD;
        gSpan.flags = c.flags | kPolyDepthWrite;
        if (c.flags & kPolyPerspective) {
            gSpan.startDepth = c.start;
            gSpan.endDepth = c.end;
            FillDepthSpanPerspective();
        } else {
            gSpan.left->value[kAttrDepth] = c.start;
            gSpan.ddx[kAttrDepth] = c.end;
            SetUpDepthSpanLinear();
            FillDepthSpanLinear();
        }
        EXPECT_EQ(Depths(5, c.n), c.depths) << c.what;
        EXPECT_EQ(gDepthRowBuffer[5 + c.n], 0xABCD) << c.what;
    }
}

TEST(RasterSpans, PerspectiveDepthsWithoutATextureComeFromTheWeights) {
    // No texture generator leaves the two depths: the depth stage takes them from the weights,
    // 1/1000 at the first pixel and 1/1300 at the last (1/1000 and 1/1100 at the columns after).
    const RoundDown down;
    SetSpan(0, 2);
    gSpan.flags = kPolyPerspective | kPolyDepthWrite;
    gSpan.ddx[kAttrDepth] = 1.0f / 1300.0f - 1.0f / 1000.0f;
    gSpan.left->value[kAttrDepth] = 1.0f / 1000.0f;
    gSpan.right->value[kAttrDepth] = 1.0f / 1000.0f + 2.0f * gSpan.ddx[kAttrDepth];
    FillDepthSpanPerspective();
    EXPECT_NEAR(gDepthRowBuffer[0], 1000, 1);
    EXPECT_NEAR(gDepthRowBuffer[1], 1100, 1);
}

// A textured triangle whose u changes by a given amount per pixel and per row.
bool DrawsWithUGradient(float perPixel, float perRow, float vPerRow = 0.0f) {
    static const uint8_t texels[4] = {7, 7, 7, 7};
    static const TextureImage image{2, 2, texels};
    GuardedFrame f(16, 16);
    auto u = [&](float x, float y) { return perPixel * x + perRow * y; };
    TestPolygon t({{1, 1, 0, 0}, {1, 9, 0, 0}, {9, 9, 0, 0}}, kPolyTextured);
    t.Texture(&image).Coords({u(1, 1), vPerRow * 1, u(1, 9), vPerRow * 9, u(9, 9), vPerRow * 9});
    Draw(f, t);
    return f.Count(7) > 0;
}

TEST(RasterSpans, TextureStepsBeyondThirtyThousandTexelsSkipThePolygon) {
    EXPECT_TRUE(DrawsWithUGradient(1.0f, 0.0f));
    EXPECT_TRUE(DrawsWithUGradient(30000.5f, 0.0f));
    EXPECT_FALSE(DrawsWithUGradient(30001.0f, 0.0f));
    EXPECT_FALSE(DrawsWithUGradient(0.0f, 30001.0f));
    EXPECT_FALSE(DrawsWithUGradient(0.0f, 0.0f, -30000.5f));
}

TEST(RasterSpans, SixteenAndSeventeenPixelSpansShareTheirFirstSixteen) {
    std::vector<uint8_t> texels(256);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<uint8_t>(i);
    const TextureImage image{256, 1, texels.data()};
    GuardedFrame a(40, 4), b(40, 4);
    // Rectangles over row 1, columns 1..16 and 1..17, u = 3 x column.
    TestPolygon sixteen({{0, 0, 0, 0}, {0, 1, 0, 0}, {16, 1, 0, 0}, {16, 0, 0, 0}}, kPolyTextured);
    sixteen.Texture(&image).Coords({0, 0, 0, 0, 48, 0, 48, 0});
    // The first three corners span 16 columns, so that the gradient comes out exact.
    TestPolygon seventeen({{0, 0, 0, 0}, {0, 1, 0, 0}, {16, 1, 0, 0}, {17, 1, 0, 0}, {17, 0, 0, 0}},
                          kPolyTextured);
    seventeen.Texture(&image).Coords({0, 0, 0, 0, 48, 0, 51, 0, 51, 0});
    Draw(a, sixteen);
    Draw(b, seventeen);
    for (int32_t x = 1; x <= 16; ++x) {
        EXPECT_EQ(a.Pixel(x, 1), 3 * x) << x;
        EXPECT_EQ(b.Pixel(x, 1), 3 * x) << x;
    }
    EXPECT_EQ(b.Pixel(17, 1), 51);
    EXPECT_EQ(a.Pixel(17, 1), 0);
}

} // namespace
