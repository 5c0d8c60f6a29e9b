// The pixel pipeline after coverage: combine, chroma key, alpha blending, ordered dither, and the
// agreement of the specialised pixel loops with the general one.

#include "VoodooTestKit.h"

#include <algorithm>
#include <cstdlib>

namespace vtest {
namespace {

// Checks what happens to a pixel's colour on its way to the back buffer. The first tests set one
// stage at a time, draw a small rectangle and compare single pixels with values worked out by
// hand. The two threaded tests draw whole scenes instead: one compares the specialised loops with
// the general loop image by image, the other reduces colour and depth to a recorded hash. Card
// state persists between draws, so each pass has to set whatever its picture depends on.
const uint16_t kBlue = Rgb565(0, 0, 255);

// The key looks at the colour chosen as the combine's other input, not at the texture as such. In
// the last case a magenta texel is mapped but the iterated 10, 20, 30 is the other colour, so the
// pixel is drawn. Entry 4 differs from magenta by one step of blue, which is lost once packed to
// five bits, so the comparison has to come before packing.
TEST_F(CardTest, ChromaKeyDropsMagentaOfTheOtherColour) {
    SetPaletteEntry(3, 255, 0, 255);
    SetPaletteEntry(4, 255, 0, 254);
    struct Case {
        const char* what;
        CombineOther other;
        uint8_t texel;
        int r, g, b; // iterated colour
        bool chroma;
        bool drawn;
    } cases[] = {
        {"magenta texel", CombineOther::Texture, 3, 0, 0, 0, true, false},
        {"near-magenta texel", CombineOther::Texture, 4, 0, 0, 0, true, true},
        {"magenta texel, key off", CombineOther::Texture, 3, 0, 0, 0, false, true},
        {"magenta iterated", CombineOther::Iterated, 0, 255, 0, 255, true, false},
        {"white iterated", CombineOther::Iterated, 0, 255, 255, 255, true, true},
        {"magenta texel, iterated drawn", CombineOther::Iterated, 3, 10, 20, 30, true, true},
    };
    for (const auto& c : cases) {
        card.SetDepthMode(DepthMode::WBuffer);
        card.SetDepthFunction(Cmp::Always);
        // Blue is a colour that none of the drawn cases produces, so a pixel that is still blue
        // was dropped.
        card.Clear(Abgr(0, 0, 255), 0, 0xFFFF);
        Texture(0, 8, 3, TexFormat::P8, {c.texel});
        ColorIs(c.other);
        card.SetChromaKey(c.chroma);
        Rect(0, 0, 4, 4, c.r, c.g, c.b, 1.0f, 0, 0, 256, 256);
        EXPECT_EQ(Back(1, 1) != kBlue, c.drawn) << c.what;
        // The rectangle lies at 1/w 1, which encodes as depth 0, while the clear left 0xFFFF. A
        // keyed pixel must therefore leave the depth untouched as well.
        EXPECT_EQ(card.DepthAt(1, 1) == 0, c.drawn) << c.what << ": depth follows the colour";
    }
}

TEST_F(CardTest, AlphaBlendMixesSourceOverDestination) {
    // Blue 248 fills all five stored bits and reads back as 255, so the blend leaves 255 * 129 /
    // 256 = 128. Taking it as 248 would give about 125, which packs one step lower. Red comes from
    // the unpacked source: 248 * 127 / 256 = 123.
    card.Clear(Abgr(0, 0, 248), 0, 0xFFFF);
    card.SetAlphaBlend(true);
    card.SetConstantColor(0x7F000000); // alpha 127, as the translucent 2D list uses
    AlphaIs(CombineOther::Constant);
    struct Case {
        int r, g, b;
        uint16_t expected;
    } cases[] = {
        {248, 0, 0, Rgb565(123, 0, 128)}, // 127 of 256 source, 129 of 256 destination
        {0, 0, 0, Rgb565(0, 0, 128)},
    };
    int x = 0;
    for (const auto& c : cases) {
        Rect(float(x), 0, float(x + 2), 2, c.r, c.g, c.b);
        EXPECT_EQ(Back(x, 0), c.expected) << c.r;
        // Each case moves on to freshly cleared pixels, since blending over the previous result
        // would start from a different destination.
        x += 2;
    }
}

TEST_F(CardTest, DarkenedTextureScalesByOneMinusIterated) {
    SetPaletteEntry(5, 200, 100, 40);
    Texture(0, 8, 3, TexFormat::P8, {5});
    // The texel is scaled by one minus the vertex colour, so the vertex colour is an amount of
    // darkness: 0 keeps 200, 100, 40, 255 gives black, and 128 leaves about half, 100, 50, 20.
    // Blending is not involved, so each rectangle simply replaces the one before.
    card.SetColorCombine(CombineFn::ScaleOther, CombineFactor::OneMinusLocal, CombineLocal::Iterated,
                         CombineOther::Texture, false);
    struct Case {
        int c;
        uint16_t expected;
    } cases[] = {{0, Rgb565(200, 100, 40)}, {255, Rgb565(0, 0, 0)}, {128, Rgb565(100, 50, 20)}};
    for (const auto& k : cases) {
        Rect(0, 0, 2, 2, k.c, k.c, k.c, 0.5f, 0, 0, 256, 256);
        EXPECT_EQ(Back(0, 0), k.expected) << k.c;
    }
}

TEST_F(CardTest, ConstantColourAndTextureCombineZero) {
    card.SetConstantColor(Abgr(0x71, 0x94, 0xAF));
    // The Local function outputs the constant colour itself. The white vertex colours are there to
    // show up if the iterated colour leaked in.
    card.SetColorCombine(CombineFn::Local, CombineFactor::Zero, CombineLocal::Constant,
                         CombineOther::Constant, false);
    Rect(0, 0, 2, 2, 255, 255, 255);
    EXPECT_EQ(Back(0, 0), Rgb565(0x71, 0x94, 0xAF));

    SetPaletteEntry(6, 255, 255, 255);
    Texture(0, 8, 3, TexFormat::P8, {6});
    ColorIs(CombineOther::Texture);
    // Zero blanks the texture's output before the colour combine reads it, so a white texel under
    // white vertices still comes out black.
    card.SetTextureCombine(TexCombine::Zero);
    Rect(0, 0, 2, 2, 255, 255, 255, 0.5f, 0, 0, 256, 256);
    EXPECT_EQ(Back(0, 0), 0);
}

TEST_F(CardTest, OrderedDitherAveragesToTheColour) {
    card.SetDither(true);
    // Three 4 by 4 tiles are drawn, each covering the whole dither pattern: a grey that falls
    // between two stored levels, then white and black. The two extremes must stay flat, with white
    // not overflowing and black not lifted.
    Rect(0, 0, 4, 4, 100, 100, 100);
    Rect(4, 0, 8, 4, 255, 255, 255);
    Rect(8, 0, 12, 4, 0, 0, 0);
    int sumR = 0, sumG = 0, distinct = 0;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const uint16_t p = Back(x, y);
            sumR += p >> 11;
            sumG += (p >> 5) & 63;
            distinct += p != Back(0, 0);
            EXPECT_EQ(Back(x + 4, y), 0xFFFF);
            EXPECT_EQ(Back(x + 8, y), 0);
        }
    }
    EXPECT_GT(distinct, 0);
    // Red 100 is 12.16 on the 0 to 31 scale, so a few of the 16 pixels must round up to 13. An
    // undithered tile would average exactly 12 and miss the 0.1 tolerance. Green is 24.71 on its 0
    // to 63 scale, so neither a flat 24 nor a flat 25 passes.
    EXPECT_NEAR(sumR / 16.0, 100 * 31 / 255.0, 0.1);
    EXPECT_NEAR(sumG / 16.0, 100 * 63 / 255.0, 0.1);
}

// Every specialised loop must give the pixels of the general loop, in every state the game uses and
// some it does not, and on the parameter's threads those of one thread.
TEST_P(ThreadedCardTest, SpecialisedLoopsMatchTheGeneralLoop) {
    std::vector<uint8_t> p8(64 * 64), ap88(64 * 64 * 2), rgb(64 * 64 * 2);
    uint32_t seed = 12345;
    // A fixed seed and a local generator give the same texels on each run. The shift drops the low
    // bits, which repeat with short periods in a generator of this kind.
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (auto& b : p8) b = uint8_t(next());
    for (auto& b : ap88) b = uint8_t(next());
    for (auto& b : rgb) b = uint8_t(next());
    std::vector<uint8_t> pal(1024);
    for (auto& b : pal) b = uint8_t(next());
    // Random bytes would hardly ever form exact magenta, and without such an entry the key would
    // have nothing to drop in the palette modes.
    pal[4 * 9] = 255, pal[4 * 9 + 1] = 0, pal[4 * 9 + 2] = 255; // one magenta entry for the key
    ASSERT_TRUE(card.Tmu().DownloadPalette(0, 255, pal.data()));

    // One row is one card state. The texel array has to match the format: P8 takes one byte per
    // texel, Ap88 and Rgb565 take two.
    struct Mode {
        TexFormat format;
        const std::vector<uint8_t>* texels;
        CombineFn fn;
        CombineFactor factor;
        CombineLocal local;
        CombineOther other;
        CombineOther alphaOther;
        bool blend, bilinear, dither, chroma, wrap;
        Cmp alphaTest;
        bool wideColours = false; // vertex colours beyond 0..255, as unclamped darkening sends them
    } modes[] = {
        {TexFormat::P8, &p8, CombineFn::ScaleOther, CombineFactor::One, CombineLocal::Constant,
         CombineOther::Texture, CombineOther::Texture, false, false, false, true, false, Cmp::Always},
        {TexFormat::P8, &p8, CombineFn::ScaleOther, CombineFactor::OneMinusLocal, CombineLocal::Iterated,
         CombineOther::Texture, CombineOther::Iterated, true, true, true, true, true, Cmp::Always},
        {TexFormat::Ap88, &ap88, CombineFn::ScaleOther, CombineFactor::OneMinusLocal, CombineLocal::Iterated,
         CombineOther::Texture, CombineOther::Texture, true, false, true, true, false, Cmp::Equal},
        {TexFormat::Ap88, &ap88, CombineFn::ScaleOther, CombineFactor::One, CombineLocal::Constant,
         CombineOther::Texture, CombineOther::Texture, true, true, false, false, true, Cmp::GEqual},
        {TexFormat::Rgb565, &rgb, CombineFn::ScaleOther, CombineFactor::One, CombineLocal::Constant,
         CombineOther::Texture, CombineOther::Constant, false, true, true, false, true, Cmp::Always},
        {TexFormat::P8, &p8, CombineFn::ScaleOther, CombineFactor::One, CombineLocal::Constant,
         CombineOther::Iterated, CombineOther::Iterated, true, false, false, true, false, Cmp::Always},
        {TexFormat::P8, &p8, CombineFn::ScaleOther, CombineFactor::One, CombineLocal::Constant,
         CombineOther::Constant, CombineOther::Iterated, true, false, true, false, false, Cmp::Always},
        {TexFormat::P8, &p8, CombineFn::ScaleOtherMinusLocalAddLocal, CombineFactor::TextureAlpha,
         CombineLocal::Iterated, CombineOther::Texture, CombineOther::Texture, false, true, false, true, true,
         Cmp::Always},
        {TexFormat::P8, &p8, CombineFn::ScaleOther, CombineFactor::OneMinusLocal, CombineLocal::Iterated,
         CombineOther::Texture, CombineOther::Texture, true, false, true, true, true, Cmp::Always, true},
        {TexFormat::P8, &p8, CombineFn::ScaleOther, CombineFactor::OneMinusLocal, CombineLocal::Iterated,
         CombineOther::Texture, CombineOther::Texture, true, false, true, true, true, Cmp::Always},
        {TexFormat::Rgb565, &rgb, CombineFn::ScaleOther, CombineFactor::One, CombineLocal::Constant,
         CombineOther::Texture, CombineOther::Iterated, true, false, false, true, false, Cmp::Always, true},
        {TexFormat::Ap88, &ap88, CombineFn::ScaleOther, CombineFactor::OneMinusLocal, CombineLocal::Iterated,
         CombineOther::Texture, CombineOther::Texture, false, true, false, true, false, Cmp::Equal, true},
        {TexFormat::P8, &p8, CombineFn::ScaleOther, CombineFactor::One, CombineLocal::Constant,
         CombineOther::Iterated, CombineOther::Iterated, false, false, true, false, false, Cmp::Always, true},
        // The palette's finished pixels written straight, the texture wrapped.
        {TexFormat::P8, &p8, CombineFn::ScaleOther, CombineFactor::One, CombineLocal::Constant,
         CombineOther::Texture, CombineOther::Texture, false, false, false, true, true, Cmp::Always},
        // Filtered, blended by the iterated alpha, undithered: the wide loops' whole-run stores, with
        // and without clamping and an alpha test.
        {TexFormat::P8, &p8, CombineFn::ScaleOther, CombineFactor::One, CombineLocal::Constant,
         CombineOther::Texture, CombineOther::Iterated, true, true, false, true, true, Cmp::Always},
        {TexFormat::P8, &p8, CombineFn::ScaleOther, CombineFactor::One, CombineLocal::Constant,
         CombineOther::Texture, CombineOther::Iterated, true, true, false, true, false, Cmp::Less, true},
        // One colour, unblended: the view's clear, dithered and plain, keyed and not.
        {TexFormat::P8, &p8, CombineFn::ScaleOther, CombineFactor::One, CombineLocal::Constant,
         CombineOther::Constant, CombineOther::Iterated, false, false, true, false, false, Cmp::Always},
        {TexFormat::P8, &p8, CombineFn::Local, CombineFactor::Zero, CombineLocal::Constant,
         CombineOther::Constant, CombineOther::Constant, false, false, false, true, false, Cmp::Always},
        // The 3D list's state, clamped: runs wholly inside the texture and runs reaching past it.
        {TexFormat::P8, &p8, CombineFn::ScaleOther, CombineFactor::OneMinusLocal, CombineLocal::Iterated,
         CombineOther::Texture, CombineOther::Texture, true, false, true, true, false, Cmp::Always},
        {TexFormat::Ap88, &ap88, CombineFn::ScaleOther, CombineFactor::OneMinusLocal, CombineLocal::Iterated,
         CombineOther::Texture, CombineOther::Texture, true, false, true, true, false, Cmp::Always, true},
        // The same with the texture undarkened.
        {TexFormat::P8, &p8, CombineFn::ScaleOther, CombineFactor::One, CombineLocal::Constant,
         CombineOther::Texture, CombineOther::Texture, true, false, true, true, false, Cmp::Always},
    };
    for (const auto& m : modes) {
        // The general loop on one thread with the baseline kernels, then the specialised loops on the
        // parameter's threads with each kernel path, and the general loop on them.
        struct Pass {
            int threads;
            bool general;
            KernelPath path;
        };
        // Pass 0 is the reference that the others are compared with, so it must stay first. The
        // second pass changes threads and kernels but keeps the general loop, which helps tell a
        // threading or kernel difference from one in a specialised loop.
        std::vector<Pass> passes{{1, true, KernelPath::Baseline},
                                 {GetParam(), true, Voodoo3D::BestKernelPath()}};
        for (KernelPath path : AvailablePaths()) passes.push_back({GetParam(), false, path});
        std::vector<std::vector<uint16_t>> images(passes.size());
        for (size_t pass = 0; pass < passes.size(); ++pass) {
            card.SetThreadCount(passes[pass].threads);
            card.SetForceGeneralPath(passes[pass].general);
            card.SetKernelPath(passes[pass].path);
            card.SetDepthMode(DepthMode::WBuffer);
            card.SetDepthFunction(Cmp::Always);
            card.Clear(Abgr(30, 60, 90), 0, 0xFFFF);
            // The clear leaves the farthest depth. From here the triangles hide one another by
            // depth, so the loops must also agree on which pixels they reject.
            card.SetDepthFunction(Cmp::LEqual);
            Texture(0x8000, 2, 3, m.format, *m.texels);
            card.SetColorCombine(m.fn, m.factor, m.local, m.other, false);
            AlphaIs(m.alphaOther);
            // Alpha 160 is used by the mode that takes its alpha from the constant. The reference
            // of 128 set below matters only to modes whose alpha test is not Always.
            card.SetConstantColor(Abgr(200, 100, 50, 160));
            card.SetAlphaBlend(m.blend);
            card.SetTextureFilter(m.bilinear ? TexFilter::Bilinear : TexFilter::Point);
            card.SetDither(m.dither);
            card.SetChromaKey(m.chroma);
            card.SetAlphaTest(m.alphaTest);
            card.SetAlphaReference(128);
            const TexClamp cl = m.wrap ? TexClamp::Wrap : TexClamp::Clamp;
            card.SetTextureClamp(cl, cl);
            // Reseeding inside the pass makes every pass draw the same 60 triangles. Declared
            // outside the loop, the generator would run on and each image would show a different
            // scene.
            uint32_t tri = 777;
            auto rnd = [&tri](int n) { return int(((tri = tri * 1103515245u + 12345u) >> 8) % uint32_t(n)); };
            // Wide colours run from -64 to 319, past both ends of the 0 to 255 range, so modes
            // that set the flag also compare how the loops clamp.
            auto colour = [&] { return m.wideColours ? rnd(384) - 64 : rnd(256); };
            for (int k = 0; k < 60; ++k) {
                VVertex v[3];
                for (auto& vx : v) {
                    // Positions fall on sixteenths of a pixel, x from -40 to just under 600 and y
                    // from -30 to just under 450, so some triangles cross the left and top edges.
                    // Texture coordinates run from -256 to 767 to reach past the texture on both
                    // sides. The evaluation order of these calls is up to the compiler, so the
                    // scene may differ between builds, but not between passes.
                    vx = Colored(V(float(rnd(640 * 16) - 640) / 16.0f, float(rnd(480 * 16) - 480) / 16.0f,
                                   0.002f + float(rnd(1000)) / 1000.0f, float(rnd(1024)) - 256.0f,
                                   float(rnd(1024)) - 256.0f),
                                 colour(), colour(), colour(), colour());
                }
                card.DrawTriangle(v[0], v[1], v[2]);
            }
            images[pass] = BackImage();
        }
        for (size_t pass = 1; pass < passes.size(); ++pass) {
            EXPECT_TRUE(images[0] == images[pass])
                << "format " << int(m.format) << " fn " << int(m.fn) << " general " << passes[pass].general
                << " path " << int(passes[pass].path);
        }
        const uint16_t cleared = Rgb565(30, 60, 90);
        // Equal images would prove nothing if little had been drawn, so the reference must differ
        // from the clear colour in more than 10000 pixels.
        EXPECT_GT(std::count_if(images[0].begin(), images[0].end(), [&](uint16_t p) { return p != cleared; }),
                  10000);
    }
    card.SetForceGeneralPath(false);
    card.SetKernelPath(Voodoo3D::BestKernelPath());
}

} // namespace
} // namespace vtest

namespace vtest {
namespace {

// One scene in the mission frame's own states, dither on, reduced to a hash: the same calls must give
// the same pixels on every machine, in every build and on any number of drawing threads.
TEST_P(ThreadedCardTest, GoldenFrameIsStable) {
    // Every kernel path draws the full scene and is held to the same hash.
    for (KernelPath path : AvailablePaths()) {
        card.SetKernelPath(path);
        std::vector<uint8_t> texels(64 * 64);
        // The row number is mixed in because i * 37 alone repeats every four rows of 64: texel 256
        // would equal texel 0.
        for (size_t i = 0; i < texels.size(); ++i) texels[i] = uint8_t((i * 37) ^ (i >> 6));
        std::vector<uint8_t> pal(1024);
        for (int i = 0; i < 256; ++i)
            pal[4 * i] = uint8_t(i), pal[4 * i + 1] = uint8_t(255 - i), pal[4 * i + 2] = uint8_t(i * 3);
        ASSERT_TRUE(card.Tmu().DownloadPalette(0, 255, pal.data()));
        card.SetDepthMode(DepthMode::WBuffer);
        // When a second path follows, this clear runs with the dither, blending and Less left by
        // the first. The common hash therefore also requires the clear not to depend on them.
        card.Clear(0xAF9471, 0, 0xFFFF);
        Texture(0x2000, 2, 3, TexFormat::P8, texels);
        card.SetDither(true);
        card.SetChromaKey(true);
        card.SetAlphaBlend(true);
        card.SetDepthFunction(Cmp::Less);
        card.SetColorCombine(CombineFn::ScaleOther, CombineFactor::OneMinusLocal, CombineLocal::Iterated,
                             CombineOther::Texture, false);
        AlphaIs(CombineOther::Texture);
        card.SetTextureFilter(TexFilter::Bilinear);
        // The quads form a grid of eight columns and five rows, 75 by 90 pixels apart but larger
        // than that, so neighbours overlap and the depth test decides. The right-hand corners have
        // half the 1/w of the left, which brings perspective into the texture mapping.
        for (int k = 0; k < 40; ++k) {
            const float x = float(k % 8) * 75 + 10.3125f, y = float(k / 8) * 90 + 5.5f,
                        w = 0.01f + 0.001f * float(k);
            Quad(Colored(V(x, y, w, 0, 0), k * 3, k * 3, k * 3),
                 Colored(V(x + 90, y + 7, w * 0.5f, 256, 0), 0, 0, 0),
                 Colored(V(x + 80, y + 100, w * 0.5f, 256, 256), 40, 40, 40),
                 Colored(V(x - 5, y + 95, w, 0, 256), 200, 200, 200));
        }
        card.SetTextureFilter(TexFilter::Point);
        // The negative bias pulls the flat rectangle towards the viewer, so it can win against
        // quads at nearly the same depth while nearer ones still cover it.
        card.SetDepthBias(-512);
        Rect(100, 100, 400, 300, 0, 0, 0, 0.0105f, 0, 0, 512, 512);
        // The bias has to go back to 0, or the next path's quads would be drawn with it and the
        // hash would change.
        card.SetDepthBias(0);
        uint64_t hash = 1469598103934665603ull;
        // Each step multiplies the running value, so the order of pixels counts as well as their
        // values. Colour goes in first and then depth, row by row; changing that order changes the
        // hash.
        for (uint16_t p : BackImage()) hash = (hash ^ p) * 1099511628211ull;
        for (int y = 0; y < Voodoo3D::kHeight; ++y)
            for (int x = 0; x < Voodoo3D::kWidth; ++x) hash = (hash ^ card.DepthAt(x, y)) * 1099511628211ull;
        EXPECT_EQ(hash, 4906432986879430868ull)
            << "the frame changed: if on purpose, record the new value; path " << int(path);
    }
}

// Both threaded tests run once for each value, which they read through GetParam. One thread gives
// the undivided case, and 7 divides neither 640 nor 480 evenly.
INSTANTIATE_TEST_SUITE_P(Threads, ThreadedCardTest, ::testing::Values(1, 2, 7));

} // namespace
} // namespace vtest
