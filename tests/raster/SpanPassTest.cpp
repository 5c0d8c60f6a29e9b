// The passes after the generators: pass preparation and the second layer, the depth test, the
// transparency, shade, translucency and depth-cue passes and the masked writes, one span at a time
// and through whole polygons.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "RasterKit.h"
#include "frame/Palettes.h"
#include "render/SpanState.h"

namespace {

constexpr int32_t kSpanStart = 8;

struct Tables {
    std::array<uint8_t, 256> transparency;
    std::vector<uint8_t> block = std::vector<uint8_t>(65536, 0);
    std::array<std::array<uint8_t, 256>, 256> fog; // row h turns every colour into h
    std::array<const uint8_t*, 256> fogRows;

    Tables() {
        transparency.fill(0xFF);
        transparency[kTransparentIndex] = 0;
        for (int32_t row = 0; row < 16; ++row)
            for (int32_t c = 0; c < 256; ++c)
                block[row * 256 + c] = static_cast<uint8_t>(row); // a mark per row
        for (int32_t row = 16; row < 48; ++row)
            for (int32_t c = 0; c < 256; ++c)
                block[row * 256 + c] = RampShift(row - 32, static_cast<uint8_t>(c));
        for (int32_t h = 0; h < 256; ++h) {
            fog[h].fill(static_cast<uint8_t>(h));
            fogRows[h] = fog[h].data();
        }
        SetRasterTables(RasterTables{transparency.data(), block.data(), fogRows.data()});
    }
};

// One span over columns [kSpanStart, kSpanStart + colours.size()) with its frame and depth rows.
struct SpanFixture {
    Tables tables;
    std::array<uint8_t, kRowEntries> frame{};
    std::array<uint16_t, kRowEntries> stored{};
    EdgeRecord left{}, right{};

    void Run(uint32_t flags, const std::vector<uint8_t>& colours, const std::vector<uint16_t>& depths) {
        const int32_t n = static_cast<int32_t>(colours.size());
        for (int32_t i = 0; i < n; ++i) {
            gColourRowBuffer[kSpanStart + i] = colours[i];
            gDepthRowBuffer[kSpanStart + i] = i < static_cast<int32_t>(depths.size()) ? depths[i] : 0;
        }
        left.x = gSpan.x0 = kSpanStart;
        right.x = gSpan.x1 = kSpanStart + n;
        gSpan.left = &left;
        gSpan.right = &right;
        gSpan.skip = gSpan.cutRight = 0;
        gSpan.flags = flags;
        gSpan.frameRow = frame.data();
        gSpan.depthRow = stored.data();
        gSpan.colourRow = (flags & kColoursToRowBuffer) ? gColourRowBuffer : frame.data();
        gSpan.zRow = gDepthRowBuffer;
        PrepareSpanPasses();
    }
    std::vector<int32_t> Frame(int32_t n) const {
        return std::vector<int32_t>(frame.begin() + kSpanStart, frame.begin() + kSpanStart + n);
    }
    std::vector<int32_t> Stored(int32_t n) const {
        return std::vector<int32_t>(stored.begin() + kSpanStart, stored.begin() + kSpanStart + n);
    }
};

TEST(RasterPasses, DepthTestTransparencyShadeAndWrites) {
    std::array<uint8_t, 256> plusOne;
    for (int32_t c = 0; c < 256; ++c) plusOne[c] = static_cast<uint8_t>(c + 1);
    struct Case {
        const char* what;
        uint32_t flags;
        std::vector<uint8_t> colours;
        std::vector<uint16_t> depths;
        std::vector<int32_t> frame, stored; // frame starts at 50, stored depths at 500
    } cases[] = {
        {"depth test: equal fails", kPolyDepthTest, {1, 2, 3}, {499, 500, 501}, {1, 50, 50}, {500, 500, 500}},
        {"test and write",
         kPolyDepthTest | kPolyDepthWrite,
         {1, 2, 3},
         {10, 600, 20},
         {1, 50, 3},
         {10, 500, 20}},
        {"see-through texel",
         kPolyTransparent | kPolyDepthTest | kPolyDepthWrite,
         {254, 2},
         {10, 10},
         {50, 2},
         {500, 10}},
        {"see-through alone", kPolyTransparent, {5, 254, 6}, {}, {5, 50, 6}, {500, 500, 500}},
        {"shade before the test",
         kPolyShaded | kPolyDepthTest | kPolyDepthWrite,
         {1, 2},
         {900, 9},
         {50, 3},
         {500, 9}},
    };
    for (const Case& c : cases) {
        SpanFixture s;
        s.frame.fill(50);
        s.stored.fill(500);
        gSpan.shadeTable = plusOne.data();
        s.Run(c.flags, c.colours, c.depths);
        const int32_t n = static_cast<int32_t>(c.colours.size());
        EXPECT_EQ(s.Frame(n), c.frame) << c.what;
        EXPECT_EQ(s.Stored(n), c.stored) << c.what;
        EXPECT_EQ(s.frame[kSpanStart + n], 50) << c.what;
        EXPECT_EQ(s.stored[kSpanStart + n], 500) << c.what;
    }
}

TEST(RasterPasses, DepthWriteAloneGoesStraightToTheDepthBuffer) {
    // No pass runs: the generator writes the frame and the depth stage the depth buffer, every pixel.
    GuardedFrame f(16, 16, 50, 900);
    TestPolygon r({{2, 2, 300, 0}, {2, 6, 300, 0}, {8, 6, 300, 0}, {8, 2, 300, 0}}, kPolyDepthWrite, 7);
    Draw(f, r);
    EXPECT_EQ(f.Count(7), 24);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
            EXPECT_EQ(f.Depth(x, y), f.Pixel(x, y) == 7 ? 300 : 900) << x << ", " << y;
}

TEST(RasterPasses, OneWalkTestAndWriteEqualsThePassChainForEveryLength) {
    // 0x119 takes the one-walk form; with an identity shade table added the same span goes through
    // the depth test, the see-through test, the shade, the masked write and the depth write.
    std::array<uint8_t, 256> identity;
    for (int32_t c = 0; c < 256; ++c) identity[c] = static_cast<uint8_t>(c);
    uint32_t seed = 61;
    auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 16; };
    for (int32_t n = 0; n <= kRasterMaxWidth - kSpanStart; ++n) {
        std::vector<uint8_t> colours(static_cast<size_t>(n));
        std::vector<uint16_t> depths(static_cast<size_t>(n));
        std::array<uint8_t, kRowEntries> frame;
        std::array<uint16_t, kRowEntries> stored;
        for (int32_t i = 0; i < n; ++i) {
            colours[i] = next() % 8 == 0 ? kTransparentIndex : static_cast<uint8_t>(next());
            depths[i] = static_cast<uint16_t>(next() % 1000);
        }
        for (size_t i = 0; i < frame.size(); ++i) {
            frame[i] = static_cast<uint8_t>(next());
            stored[i] = static_cast<uint16_t>(next() % 1000);
        }
        SpanFixture fused, chain;
        fused.frame = chain.frame = frame;
        fused.stored = chain.stored = stored;
        gSpan.shadeTable = identity.data();
        constexpr uint32_t kModel = kPolyTextured | kPolyDepthWrite | kPolyDepthTest | kPolyTransparent;
        fused.Run(kModel, colours, depths);
        chain.Run(kModel | kPolyShaded, colours, depths);
        ASSERT_EQ(fused.frame, chain.frame) << n << " pixels";
        ASSERT_EQ(fused.stored, chain.stored) << n << " pixels";
    }
}

TEST(RasterPasses, MaskedWriteCopiesWherePassed) {
    SpanFixture s;
    s.frame.fill(50);
    s.stored.fill(100);
    // Mask bytes 0xFF, 0, 0xFF, 0 from the depth test.
    s.Run(kPolyDepthTest, {1, 2, 3, 4}, {5, 200, 5, 200});
    EXPECT_EQ(s.Frame(4), (std::vector<int32_t>{1, 50, 3, 50}));
    // A mask of zeros leaves frame and depth buffer as they were.
    s.Run(kPolyDepthTest | kPolyDepthWrite, {1, 2, 3, 4}, {300, 300, 300, 300});
    EXPECT_EQ(s.Frame(4), (std::vector<int32_t>{1, 50, 3, 50}));
    EXPECT_EQ(s.Stored(4), (std::vector<int32_t>{100, 100, 100, 100}));
}

TEST(RasterPasses, TranslucentTexelsLightTheFrame) {
    struct Case {
        uint8_t texel, under, result;
    } cases[] = {
        {16, 0x25, 0x20}, // sixteen steps down, held at the start of the ramp
        {40, 0x25, 0x2D}, {16, 0xA5, 0xA5},
        {47, 0xA5, 0xA5}, {3, 0x25, 3}, // the darkening rows (marked by their row here)
    };
    for (const Case& c : cases) {
        SpanFixture s;
        s.frame.fill(c.under);
        s.Run(kPolyTranslucent, {c.texel}, {});
        EXPECT_EQ(s.frame[kSpanStart], c.result) << int{c.texel} << " over " << int{c.under};
    }
}

TEST(RasterPasses, DepthCueChangesItsRowEveryFourPixelsOfTheBlock) {
    // Depth i x 256 at pixel i: the fog row turns the colour into the high byte of the depth it used.
    SpanFixture s;
    std::vector<uint16_t> depths(20);
    for (int32_t i = 0; i < 20; ++i) depths[i] = static_cast<uint16_t>(i * 256);
    s.Run(kPolyFar | kPolyDepthTest, std::vector<uint8_t>(20, 99), depths);
    const std::vector<int32_t> expected = {0, 0, 0,  0,  2,  2,  2,  2,  6,  6,
                                           6, 6, 10, 10, 10, 10, 14, 14, 14, 14};
    std::vector<int32_t> got(gColourRowBuffer + kSpanStart, gColourRowBuffer + kSpanStart + 20);
    EXPECT_EQ(got, expected);
}

TEST(RasterPasses, DepthCueMatchesItsBlockModelForEveryLength) {
    SpanFixture s;
    for (int32_t n = 1; n <= kRasterMaxWidth - kSpanStart; ++n) {
        std::vector<uint16_t> depths(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) depths[i] = static_cast<uint16_t>((i * 37 % 251) << 8);
        s.Run(kPolyFar | kPolyDepthTest, std::vector<uint8_t>(static_cast<size_t>(n), 1), depths);
        // The model: blocks of 16 from the start, the last aligned to the end.
        const int32_t full = (n - 1) / 16, tail = n - 16 * full;
        int32_t table = depths[0] >> 8, pending = table;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t position = i < 16 * full ? i % 16 : 16 - tail + (i - 16 * full);
            ASSERT_EQ(gColourRowBuffer[kSpanStart + i], table) << "pixel " << i << " of " << n;
            if (position % 4 == 1) pending = depths[i + 1] >> 8;
            if (position % 4 == 3) table = pending;
        }
    }
}

TEST(RasterPasses, SecondLayer) {
    // A 4 x 1 layer of value 255 everywhere; the remap table sends every value to row 0 or row 5.
    static const uint8_t layerTexels[4] = {255, 255, 255, 255};
    static const TextureImage layer{4, 1, layerTexels};
    std::array<uint8_t, 256> toRow0{}, toRow5;
    toRow5.fill(5);
    struct Case {
        const char* what;
        uint32_t flags;
        const uint8_t* remap;
        std::vector<int32_t> colours, depths;
    } cases[] = {
        {"both layers: light only",
         kPolyDepthTest | kPolyLayerDepth | kPolyLayerLight,
         toRow5.data(),
         {5, 5},
         {1000, 1000}},
        {"remap of zeros: row 0", kPolyLayerLight, toRow0.data(), {0, 0}, {1000, 1000}},
        {"depth layer wraps", kPolyLayerDepth | kPolyDepthTest, toRow0.data(), {50, 50}, {65516, 65516}},
    };
    for (const Case& c : cases) {
        SpanFixture s;
        s.frame.fill(50);
        s.stored.fill(0xFFFF);
        gSpan.texels2 = layerTexels;
        gSpan.tex2Pitch = layer.width;
        gSpan.tex2Height = layer.height;
        gSpan.u2Step = gSpan.v2Step = 0;
        s.left.value[kAttrU2] = 1.0f;
        s.left.value[kAttrV2] = 0.0f;
        gSpan.remapTable = c.remap;
        s.Run(c.flags, {9, 9}, {1000, 1000});
        std::vector<int32_t> colours(gColourRowBuffer + kSpanStart, gColourRowBuffer + kSpanStart + 2);
        std::vector<int32_t> depths(gDepthRowBuffer + kSpanStart, gDepthRowBuffer + kSpanStart + 2);
        if (c.flags & kPolyLayerLight) {
            EXPECT_EQ(colours, c.colours) << c.what;
        }
        EXPECT_EQ(depths, c.depths) << c.what;
    }
}

TEST(RasterPasses, EmptySpanRunsNoPass) {
    SpanFixture s;
    s.frame.fill(50);
    s.stored.fill(500);
    s.Run(kPolyDepthTest | kPolyDepthWrite | kPolyShaded, {}, {});
    EXPECT_EQ(s.Frame(4), (std::vector<int32_t>{50, 50, 50, 50}));
}

TEST(RasterPasses, SecondLayerOfFortyThousandTexelsARowIsDropped) {
    Tables tables;
    static const uint8_t layerTexels[4] = {255, 255, 255, 255};
    static const TextureImage layer{2, 2, layerTexels};
    std::array<uint8_t, 256> toRow5;
    toRow5.fill(5);
    GuardedFrame with(16, 16, 50), without(16, 16, 50);
    TestPolygon a({{1, 1, 0, 0}, {1, 9, 0, 0}, {9, 9, 0, 0}}, kPolyLayerLight, 9);
    a.Coords2({0, 0, 0, 320000, 0, 320000}, &layer);
    a.record.remapTable = toRow5.data();
    TestPolygon b({{1, 1, 0, 0}, {1, 9, 0, 0}, {9, 9, 0, 0}}, kPolyLayerLight, 9);
    b.Coords2({0, 0, 0, 0.5f, 0, 0.5f}, &layer);
    b.record.remapTable = toRow5.data();
    Draw(with, a);
    Draw(without, b);
    EXPECT_EQ(with.Count(9), 36) << "drawn whole, without the layer";
    EXPECT_EQ(without.Count(5), 36) << "the layer, in range, lights every pixel";
}

} // namespace

// A model polygon's line takes the one-walk line form where its texels stay inside the texture and
// its depths carry no drift, else the stages: random triangles (over the frame's edges, texels beyond
// the texture, depths rising and falling steeply) draw what the stages draw with an identity shade
// added, which keeps them off every one-walk form.
TEST(RasterPasses, OneWalkLinesDrawWhatTheStagesDraw) {
    const Tables tables;
    std::array<uint8_t, 256> identity;
    for (int32_t c = 0; c < 256; ++c) identity[c] = static_cast<uint8_t>(c);
    std::vector<uint8_t> texels(30 * 24);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = i % 7 == 0 ? kTransparentIndex : static_cast<uint8_t>(16 + i % 200);
    const TextureImage image{30, 24, texels.data()};
    uint32_t seed = 119;
    auto next = [&seed](int32_t lo, int32_t hi) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(lo +
                                  static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(hi - lo + 1)));
    };
    constexpr uint32_t kModel = kPolyTextured | kPolyDepthWrite | kPolyDepthTest | kPolyTransparent;
    GuardedFrame oneWalk(640, 480, 3), stages(640, 480, 3);
    for (int32_t n = 0; n < 600; ++n) {
        std::vector<ScreenVertex> corners;
        std::vector<float> pairs;
        for (int32_t k = 0; k < 3; ++k) {
            corners.push_back(ScreenVertex{next(-60, 700) + 0.25f * next(0, 3),
                                           next(-60, 540) + 0.5f * next(0, 1), next(100, 65000), 0.0f});
            pairs.push_back(next(-4, 33) + 0.125f * next(0, 7));
            pairs.push_back(next(-4, 27) + 0.125f * next(0, 7));
        }
        TestPolygon a({corners[0], corners[1], corners[2]}, kModel);
        a.Coords(pairs).Texture(&image);
        TestPolygon b({corners[0], corners[1], corners[2]}, kModel | kPolyShaded);
        b.Coords(pairs).Texture(&image);
        b.record.shadeTable = identity.data();
        Draw(oneWalk, a);
        Draw(stages, b);
    }
    EXPECT_TRUE(oneWalk.pixels == stages.pixels);
    EXPECT_TRUE(oneWalk.depths == stages.depths);
    EXPECT_TRUE(oneWalk.GuardsIntact());
    EXPECT_GT(640 * 480 - oneWalk.Count(3), 20000); // the triangles cover a good part of the frame
}
