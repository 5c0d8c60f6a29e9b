// Coverage: which pixels triangles, lines and points touch, and how colour and texture coordinates
// are iterated across them.

#include "VoodooTestKit.h"

#include <cmath>
#include <set>

namespace vtest {
namespace {

const uint16_t kWhite = Rgb565(255, 255, 255);

struct RectCase {
    const char* what;
    float x0, y0, x1, y1;
    int left, top, right, bottom; // expected covered pixels, right and bottom exclusive
};

class RectCoverage : public CardTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(RectCoverage, CoversExactlyThePixelsWhoseCentresLieInside) {
    const RectCase& c = GetParam();
    Rect(c.x0, c.y0, c.x1, c.y1, 255, 255, 255);
    int outside = 0, missing = 0;
    for (int y = 0; y < Voodoo3D::kHeight; ++y) {
        for (int x = 0; x < Voodoo3D::kWidth; ++x) {
            const bool in = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
            const bool lit = Back(x, y) == kWhite;
            outside += lit && !in;
            missing += in && !lit;
        }
    }
    EXPECT_EQ(outside, 0) << c.what;
    EXPECT_EQ(missing, 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Rects, RectCoverage,
    ::testing::Values(
        // The 2D fill of (10,10)-(10,10) is sent as the corners (10,10)-(11,11): one pixel.
        RectCase{"one pixel", 10, 10, 11, 11, 10, 10, 11, 11}, RectCase{"3 x 2", 5, 5, 8, 7, 5, 5, 8, 7},
        // Centres exactly on the left/top edges are in, on the right/bottom edges out.
        RectCase{"edges through centres", 10.5f, 10.5f, 11.5f, 11.5f, 10, 10, 11, 11},
        RectCase{"sixteenths", 2.0625f, 3.9375f, 4.5625f, 6.5f, 2, 4, 5, 6},
        RectCase{"thinner than a centre", 20.0f, 20.0f, 20.4375f, 30.0f, 0, 0, 0, 0},
        RectCase{"whole screen", 0, 0, 640, 480, 0, 0, 640, 480},
        RectCase{"clipped at every side", -50, -70, 700, 900, 0, 0, 640, 480}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Two triangulations of one convex polygon must cover the same pixels, each exactly once: drawn with
// half alpha over black, any doubly drawn pixel shows brighter and any gap stays black.
struct Polygon {
    const char* what;
    std::vector<std::pair<float, float>> corners; // clockwise or not, convex
};

class SharedEdges : public CardTest, public ::testing::WithParamInterface<Polygon> {
protected:
    std::vector<uint16_t> DrawFan(const std::vector<VVertex>& v, const VVertex* centre) {
        card.Clear(0, 0, 0xFFFF);
        const size_t n = v.size();
        for (size_t i = 0; i < n; ++i) {
            if (centre)
                card.DrawTriangle(*centre, v[i], v[(i + 1) % n]);
            else if (i + 2 < n)
                card.DrawTriangle(v[0], v[i + 1], v[i + 2]);
        }
        return BackImage();
    }
};

TEST_P(SharedEdges, AreDrawnOnceWithoutGaps) {
    card.SetAlphaBlend(true);
    ColorIs(CombineOther::Iterated);
    AlphaIs(CombineOther::Iterated);
    std::vector<VVertex> v;
    float cx = 0, cy = 0;
    for (auto [x, y] : GetParam().corners) {
        v.push_back(Colored(V(x, y), 255, 255, 255, 128));
        cx += x;
        cy += y;
    }
    const VVertex centre =
        Colored(V(std::round(cx / float(v.size()) * 16) / 16, std::round(cy / float(v.size()) * 16) / 16),
                255, 255, 255, 128);
    const std::vector<uint16_t> fromCorner = DrawFan(v, nullptr);
    const std::vector<uint16_t> fromCentre = DrawFan(v, &centre);
    std::set<uint16_t> values(fromCentre.begin(), fromCentre.end());
    EXPECT_EQ(values.size(), 2u) << "black and one blend level expected";
    EXPECT_TRUE(fromCorner == fromCentre) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Polygons, SharedEdges,
    ::testing::Values(Polygon{"pixel-centre corners",
                              {{10.5f, 10.5f}, {60.5f, 12.5f}, {70.5f, 50.5f}, {30.5f, 70.5f}}},
                      Polygon{"sixteenth corners",
                              {{100.0625f, 40.3125f},
                               {180.9375f, 60.5f},
                               {200.25f, 130.6875f},
                               {150.125f, 190.0f},
                               {90.5625f, 150.4375f},
                               {80.1875f, 90.75f}}},
                      Polygon{"axis-aligned square", {{300, 300}, {340, 300}, {340, 340}, {300, 340}}},
                      Polygon{"thin sliver", {{10, 400}, {600, 401.5f}, {600, 402.0f}, {10, 401.0f}}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(CardTest, LinesLeaveOutTheirEndPixel) {
    struct LineCase {
        float x0, y0, x1, y1;
        std::vector<std::pair<int, int>> pixels;
    } cases[] = {
        {10, 10, 10, 11, {{10, 10}}}, // the one-pixel dot
        {0, 5, 4, 5, {{0, 5}, {1, 5}, {2, 5}, {3, 5}}},
        {20, 20, 17, 23, {{20, 20}, {19, 21}, {18, 22}}},
        {7, 7, 7, 7, {}},
    };
    for (const auto& c : cases) {
        card.Clear(0, 0, 0xFFFF);
        card.DrawLine(Colored(V(c.x0, c.y0), 255, 255, 255), Colored(V(c.x1, c.y1), 255, 255, 255));
        EXPECT_EQ(CountBack(kWhite), int(c.pixels.size())) << c.x0 << "," << c.y0;
        for (auto [x, y] : c.pixels) EXPECT_EQ(Back(x, y), kWhite) << x << "," << y;
    }
}

TEST_F(CardTest, PointsLightThePixelHoldingThem) {
    card.DrawPoint(Colored(V(12.0f, 34.0f), 255, 255, 255));
    card.DrawPoint(Colored(V(100.9375f, 7.5f), 255, 255, 255));
    card.DrawPoint(Colored(V(-1.0f, 7.0f), 255, 255, 255)); // off screen: nothing
    EXPECT_EQ(CountBack(kWhite), 2);
    EXPECT_EQ(Back(12, 34), kWhite);
    EXPECT_EQ(Back(100, 7), kWhite);
}

TEST_F(CardTest, ColoursAreIteratedLinearlyInScreenSpace) {
    // Red from 0 at the left edge to 256 at x = 256 along the pixel centres: pixel x gets x + 0.5.
    Quad(Colored(V(0, 0), 0, 0, 0), Colored(V(256, 0), 256, 0, 0), Colored(V(256, 4), 256, 0, 0),
         Colored(V(0, 4), 0, 0, 0));
    for (int x : {0, 7, 8, 100, 128, 200, 255}) EXPECT_EQ(Back(x, 2), Rgb565(std::min(x, 255), 0, 0)) << x;
}

TEST_F(CardTest, TextureCoordinatesArePerspectiveCorrect) {
    // A 256 x 32 ramp texture whose palette entry i is red i: a pixel's red shows the texel it sampled.
    std::vector<uint8_t> ramp(256 * 32);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = uint8_t(i);
    for (int i = 0; i < 256; ++i) SetPaletteEntry(i, i, 0, 0);
    Texture(0, 0, 0, TexFormat::P8, ramp); // aspect 8x1 at LOD 0: 256 x 32
    ColorIs(CombineOther::Texture);
    // Left edge at 1/w 1, right edge at 1/w 0.1: s runs 0..256 in the plane, not on the screen.
    const float w0 = 1.0f, w1 = 0.1f;
    Quad(V(0, 0, w0, 0, 0), V(400, 0, w1, 256, 0), V(400, 8, w1, 256, 0), V(0, 8, w0, 0, 0));
    for (int x : {0, 50, 100, 200, 300, 399}) {
        const double f = (x + 0.5) / 400.0;
        const double oow = w0 + (w1 - w0) * f;
        const double s = (256.0 * w1 * f) / oow; // s/w iterated, divided by 1/w
        const int texel = std::min(255, int(std::floor(s)));
        const int red = (Back(x, 4) >> 11) << 3;
        EXPECT_NEAR(red, texel & 0xF8, 8) << x;
    }
}

TEST_F(CardTest, NonFiniteOrHugeVerticesAreSafe) {
    const float nan = std::nanf("");
    card.DrawTriangle(Colored(V(nan, 0), 255, 255, 255), Colored(V(10, 0), 255, 255, 255),
                      Colored(V(0, 10), 255, 255, 255));
    card.DrawLine(Colored(V(0, nan), 255, 255, 255), Colored(V(10, 10), 255, 255, 255));
    card.DrawPoint(Colored(V(INFINITY, 3), 255, 255, 255));
    EXPECT_EQ(CountBack(kWhite), 0);
    card.DrawTriangle(Colored(V(-1e30f, -1e30f), 255, 255, 255), Colored(V(1e30f, -1e30f), 255, 255, 255),
                      Colored(V(0, 1e30f), 255, 255, 255));
    EXPECT_EQ(Back(320, 240), kWhite);
}

} // namespace
} // namespace vtest
