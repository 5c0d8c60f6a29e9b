// What the rasterizer does with polygons it cannot trust: corners off the frame, not finite, too
// many, on one line; random polygons of every kind never write outside the frame or depth buffer.
#include <gtest/gtest.h>

#include <array>
#include <cfenv>
#include <cstdlib>
#include <random>
#include <vector>

#include "RandomPolygons.h"
#include "RasterKit.h"

namespace {

constexpr uint8_t kInk = 12;

struct FullTables {
    std::array<uint8_t, 256> transparency;
    std::vector<uint8_t> block = std::vector<uint8_t>(65536, 3);
    std::array<uint8_t, 256> fog;
    std::array<const uint8_t*, 256> fogRows;
    FullTables() {
        transparency.fill(0xFF);
        transparency[254] = 0;
        for (int32_t i = 0; i < 256; ++i) fog[i] = static_cast<uint8_t>(255 - i);
        fogRows.fill(fog.data());
        SetRasterTables(RasterTables{transparency.data(), block.data(), fogRows.data()});
    }
};

TEST(RasterSafety, CornersOffTheFrameAreCutPerSpan) {
    struct Case {
        const char* what;
        TestPolygon polygon;
        int32_t drawn;
    } cases[] = {
        {"covers the frame and more",
         TestPolygon({{-500, -400, 10, 0}, {-300, 900, 10, 0}, {1500, 800, 10, 0}, {900, -700, 10, 0}},
                     kPolyDepthWrite | kPolyDepthTest, kInk),
         64 * 48},
        {"left half off",
         TestPolygon({{-20, 10, 0, 0}, {-20, 20, 0, 0}, {10, 20, 0, 0}, {10, 10, 0, 0}}, 0, kInk), 10 * 11},
        {"far off", TestPolygon({{9000, 10, 0, 0}, {9000, 20, 0, 0}, {9100, 20, 0, 0}}, 0, kInk), 0},
        // The diagonal through the origin: row r up to column r.
        {"huge", TestPolygon({{-1e30f, -1e30f, 0, 0}, {-1e30f, 1e30f, 0, 0}, {1e30f, 1e30f, 0, 0}}, 0, kInk),
         48 * 49 / 2},
        {"not finite", TestPolygon({{2, 2, 0, 0}, {2, 30, 0, 0}, {std::nanf(""), 30, 0, 0}}, 0, kInk), 0},
        {"infinite", TestPolygon({{2, 2, 0, 0}, {2, 30, 0, 0}, {INFINITY, 30, 0, 0}}, 0, kInk), 0},
    };
    for (Case& c : cases) {
        GuardedFrame f(64, 48, 0, 100);
        Draw(f, c.polygon);
        EXPECT_TRUE(f.GuardsIntact()) << c.what;
        EXPECT_EQ(f.Count(kInk), c.drawn) << c.what;
    }
}

TEST(RasterSafety, TooManyEdgesSkipThePolygon) {
    // A 25-cornered and a 26-cornered circle.
    for (int32_t corners : {25, 26}) {
        std::vector<ScreenVertex> ring;
        for (int32_t i = 0; i < corners; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(corners);
            ring.push_back({32.0f - 20.0f * std::sin(a), 24.0f - 20.0f * std::cos(a), 0, 0});
        }
        std::vector<ScreenVertex*> pointers;
        for (ScreenVertex& v : ring) pointers.push_back(&v);
        PolygonRecord r{};
        r.vertexCount = corners;
        r.vertices = pointers.data();
        r.texture = reinterpret_cast<const TextureImage*>(uintptr_t{kInk});
        GuardedFrame f(64, 48);
        RasterizePolygonList(f.Target(), &r);
        if (corners == 25) {
            EXPECT_GT(f.Count(kInk), 1000);
        } else {
            EXPECT_EQ(f.Count(kInk), 0);
        }
    }
}

TEST(RasterSafety, CollinearFirstCornersTakeTheFirstTripleWithArea) {
    // Corner 1 lies on the line from corner 0 to corner 2; the ramp runs 10 + x / 4 across the quad.
    GuardedFrame f(64, 48);
    auto colour = [](float x) { return 10.0f + x / 4.0f; };
    TestPolygon q({{4, 4, 0, 0}, {4, 20, 0, 0}, {4, 36, 0, 0}, {36, 36, 0, 0}, {36, 4, 0, 0}},
                  kPolyColourRamp);
    q.Coords({colour(4), colour(4), colour(4), colour(36), colour(36)});
    Draw(f, q);
    for (int32_t x = 5; x <= 36; ++x)
        EXPECT_EQ(f.Pixel(x, 20), static_cast<int32_t>(colour(static_cast<float>(x))));
    // Every corner on one line: nothing to take the gradients from, nothing drawn.
    GuardedFrame g(64, 48);
    TestPolygon line({{4, 4, 0, 0}, {8, 12, 0, 0}, {12, 20, 0, 0}}, kPolyColourRamp);
    line.Coords({1, 2, 3});
    Draw(g, line);
    EXPECT_EQ(g.Count(0), 64 * 48);
}

TEST(RasterSafety, TexelsOutsideTheTextureAreHeldToItsEdges) {
    // A 4 x 4 texture mapped 100 texels wide: every texel read lies inside it, the edges repeat.
    std::vector<uint8_t> texels(16);
    for (int32_t i = 0; i < 16; ++i) texels[i] = static_cast<uint8_t>(100 + i);
    const TextureImage image{4, 4, texels.data()};
    for (uint32_t flags : {uint32_t{kPolyTextured}, uint32_t{kPolyTextured | kPolyPerspective}}) {
        GuardedFrame f(64, 48);
        TestPolygon q({{2, 2, 0, 1}, {2, 40, 0, 1}, {60, 40, 0, 1}, {60, 2, 0, 1}}, flags);
        q.Texture(&image).Coords({-50, -50, -50, 50, 50, 50, 50, -50});
        Draw(f, q);
        EXPECT_EQ(f.Pixel(3, 3), 100) << flags;
        EXPECT_EQ(f.Pixel(60, 40), 115) << flags;
        EXPECT_EQ(f.Count(0), 64 * 48 - 58 * 38) << flags;
    }
}

TEST(RasterSafety, DepthPolygonsWithoutADepthBufferAreSkipped) {
    GuardedFrame f(32, 32);
    TestPolygon t({{1, 1, 5, 0}, {1, 9, 5, 0}, {9, 9, 5, 0}}, kPolyDepthTest, kInk);
    Draw(f, t, false);
    EXPECT_EQ(f.Count(kInk), 0);
    TestPolygon fog({{1, 1, 5, 0}, {1, 9, 5, 0}, {9, 9, 5, 0}}, kPolyFar, kInk);
    Draw(f, fog, false);
    EXPECT_TRUE(f.GuardsIntact());
}

// Random polygons, points and flags into a guarded frame; HALVOREN_RASTER_POLYGONS sets how many
// (the fuzz target raster takes as many as its input holds).
TEST(RasterSafety, RandomPolygonsStayInsideTheirBuffers) {
    const FullTables tables;
    const char* setting = std::getenv("HALVOREN_RASTER_POLYGONS");
    const int32_t total = setting ? std::atoi(setting) : 3000;
    std::mt19937 random(61);
    std::vector<uint8_t> bytes(4096);
    for (int32_t width : {64, 640}) {
        GuardedFrame f(width, 48, 0, 0x8000);
        for (int32_t n = 0; n < total / 2; ++n) {
            for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
            ByteStream in(bytes.data(), bytes.size());
            PolygonBatch batch;
            PolygonRecord* first = batch.Make(in, width, 48);
            first->next = batch.Make(in, width, 48);
            first->next->next = nullptr;
            std::fesetround(FE_TONEAREST);
            RasterizePolygonList(f.Target(in.Byte() % 8 != 0), first);
            ASSERT_EQ(std::fegetround(), FE_TONEAREST);
            if (n % 64 == 0) {
                ASSERT_TRUE(f.GuardsIntact()) << "polygon pair " << n;
            }
        }
        EXPECT_TRUE(f.GuardsIntact());
    }
}

} // namespace
