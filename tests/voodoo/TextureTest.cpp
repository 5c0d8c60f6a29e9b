// Texture memory, formats and sampling: point and bilinear filtering, wrap and clamp, palette and NCC
// tables read at draw time, and texture memory that is just bytes.

#include "VoodooTestKit.h"

#include <set>

namespace vtest {
namespace {

const uint16_t kBlack = Rgb565(0, 0, 0);
const uint16_t kWhite = Rgb565(255, 255, 255);

class Textured : public CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        ColorIs(CombineOther::Texture);
        SetPaletteEntry(1, 0, 0, 0);
        SetPaletteEntry(2, 255, 255, 255);
    }
    // 2 x 2 checker: black at (0,0) and (1,1), white elsewhere.
    void Checker() { Texture(0, 7, 3, TexFormat::P8, {1, 2, 2, 1}); }
};

uint16_t Grey(int v) {
    return Rgb565(v, v, v);
}

TEST_F(Textured, PointAndBilinearOnACheckerDiffer) {
    Checker();
    Rect(0, 0, 8, 8, 0, 0, 0, 0.5f, 0, 0, 256, 256);
    std::set<uint16_t> pointValues;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) pointValues.insert(Back(x, y));
    EXPECT_EQ(pointValues, (std::set<uint16_t>{kBlack, kWhite}));
    EXPECT_EQ(Back(3, 3), kBlack);
    EXPECT_EQ(Back(4, 3), kWhite);

    card.SetTextureFilter(TexFilter::Bilinear);
    Rect(0, 0, 8, 8, 0, 0, 0, 0.5f, 0, 0, 256, 256);
    struct Case {
        int x, y;
        uint16_t expected;
    } cases[] = {
        {0, 0, kBlack},    // clamped at the corner: one texel
        {7, 0, kWhite},    //
        {3, 0, Grey(95)},  // 3/8 of the way from black to white
        {4, 0, Grey(159)}, // 5/8
        {3, 3, Grey(119)}, // all four texels
    };
    for (const auto& c : cases) EXPECT_EQ(Back(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST_F(Textured, WrapRepeatsAndClampStretchesTheEdge) {
    Checker();
    struct Case {
        TexClamp s, t;
        int x, y;
        uint16_t expected;
    } cases[] = {
        // s and t run to 512: two repeats over 16 pixels.
        {TexClamp::Wrap, TexClamp::Clamp, 10, 2, kBlack},  {TexClamp::Clamp, TexClamp::Clamp, 10, 2, kWhite},
        {TexClamp::Wrap, TexClamp::Clamp, 14, 2, kWhite},  {TexClamp::Clamp, TexClamp::Wrap, 2, 10, kBlack},
        {TexClamp::Clamp, TexClamp::Clamp, 2, 10, kWhite}, {TexClamp::Wrap, TexClamp::Wrap, 10, 10, kBlack},
    };
    for (const auto& c : cases) {
        card.SetTextureClamp(c.s, c.t);
        Rect(0, 0, 16, 16, 0, 0, 0, 0.5f, 0, 0, 512, 512);
        EXPECT_EQ(Back(c.x, c.y), c.expected) << c.x << "," << c.y << " s " << int(c.s) << " t " << int(c.t);
    }
}

TEST_F(Textured, PartialPaletteDownloadRecoloursAResidentTexture) {
    SetPaletteEntry(251, 255, 0, 0);
    SetPaletteEntry(252, 0, 255, 0);
    Texture(0x1000, 6, 3, TexFormat::P8, std::vector<uint8_t>(16, 251)); // 4 x 4, all entry 251
    Rect(0, 0, 4, 4, 0, 0, 0, 0.5f, 0, 0, 256, 256);
    EXPECT_EQ(Back(1, 1), Rgb565(255, 0, 0));

    // Entry 251 only, from a table whose entry 12 is blue: the caller points at entry 12.
    std::vector<uint8_t> game(256 * 4, 0);
    game[12 * 4 + 0] = 255;
    ASSERT_TRUE(card.Tmu().DownloadPalette(251, 251, &game[12 * 4]));
    Rect(0, 0, 4, 4, 0, 0, 0, 0.5f, 0, 0, 256, 256);
    EXPECT_EQ(Back(1, 1), Rgb565(0, 0, 255));
    EXPECT_EQ(card.Tmu().Palette()[252], 0xFF00FF00u);
}

// The point-sampled palette loops read a decoded copy of the texture: every change of texels, palette
// or key must reach it, and calls queued before a change still draw what they saw.
TEST_F(Textured, DecodedCopiesFollowTexelPaletteAndKeyChanges) {
    const uint16_t kRed = Rgb565(255, 0, 0), kGreen = Rgb565(0, 255, 0), kBlue = Rgb565(0, 0, 255),
                   kYellow = Rgb565(255, 255, 0);
    // A 4 x 4 texture of one entry at address, bound.
    auto plain = [&](uint32_t address, uint8_t entry) {
        Texture(address, 6, 3, TexFormat::P8, std::vector<uint8_t>(16, entry));
    };
    auto draw = [&](int slot) {
        Rect(float(slot * 8), 0, float(slot * 8 + 4), 4, 0, 0, 0, 0.5f, 0, 0, 256, 256);
    };
    for (KernelPath path : AvailablePaths()) {
        for (int threads : {1, 7}) {
            card.SetKernelPath(path);
            card.SetThreadCount(threads);
            card.SetChromaKey(false);
            card.Clear(Abgr(0, 0, 0), 0, 0xFFFF);
            SetPaletteEntry(1, 255, 0, 0);
            SetPaletteEntry(2, 0, 255, 0);
            SetPaletteEntry(3, 0, 0, 255);
            plain(0x1000, 1);
            draw(0);
            plain(0x1000, 2); // the same place downloaded again
            draw(1);
            // Another texture's bytes over the second row, the binding kept.
            const std::vector<uint8_t> row(4, 3);
            ASSERT_TRUE(card.Tmu().DownloadMipMap(0x1004, {7, 7, 3, TexFormat::P8, row.data()}));
            draw(2);
            SetPaletteEntry(2, 255, 255, 0);
            draw(3);
            card.SetChromaKey(true);
            card.SetChromaValue(Abgr(255, 255, 0));
            draw(4);
            card.SetChromaKey(false);
            // More textures in turn than the copies kept.
            for (int k = 0; k < 40; ++k) {
                plain(0x4000 + 16 * uint32_t(k), k % 2 ? 1 : 3);
                draw(5 + k);
            }
            struct Case {
                int slot, y;
                uint16_t expected;
            } cases[] = {
                {0, 0, kRed},   {1, 0, kGreen}, {2, 0, kGreen}, {2, 1, kBlue}, {3, 0, kYellow}, {3, 1, kBlue},
                {4, 0, kBlack}, {4, 1, kBlue},  {5, 3, kBlue},  {6, 3, kRed},  {43, 2, kBlue},  {44, 2, kRed},
            };
            for (const auto& c : cases) {
                for (int x = 0; x < 4; ++x)
                    EXPECT_EQ(Back(c.slot * 8 + x, c.y), c.expected)
                        << "slot " << c.slot << " x " << x << " y " << c.y << " threads " << threads
                        << " path " << int(path);
            }
        }
    }
}

TEST_F(Textured, AnUnresidentTextureDrawsWhatLiesAtItsAddress) {
    SetPaletteEntry(7, 0, 255, 0);
    SetPaletteEntry(0, 0, 0, 255);
    Texture(0, 7, 3, TexFormat::P8, {7, 7, 7, 7}); // someone else's 2 x 2 texture at address 0
    // A 4 x 4 texture never downloaded, drawn from address 0: its first row is the other's bytes,
    // the rest is untouched memory.
    TexInfo info;
    info.smallLod = info.largeLod = 6;
    info.format = TexFormat::P8;
    ASSERT_TRUE(card.SetTextureSource(0, info));
    Rect(0, 0, 4, 4, 0, 0, 0, 0.5f, 0, 0, 256, 256);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Back(x, 0), Rgb565(0, 255, 0)) << x;
    EXPECT_EQ(Back(0, 1), Rgb565(0, 0, 255));
}

TEST_F(Textured, Ap88Index254WithAlphaZeroIsNeverSeen) {
    SetPaletteEntry(254, 255, 255, 255);
    SetPaletteEntry(9, 255, 0, 0);
    const uint16_t background = Rgb565(0, 0, 255);
    AlphaIs(CombineOther::Texture);
    struct Case {
        bool blend;
        Cmp test;
    } cases[] = {{false, Cmp::Equal}, {true, Cmp::Always}, {true, Cmp::Equal}};
    for (const auto& c : cases) {
        card.Clear(Abgr(0, 0, 255), 0, 0xFFFF);
        // 2 x 1: (index 254, alpha 0) then (index 9, alpha 255).
        Texture(0, 7, 2, TexFormat::Ap88, {254, 0, 9, 255});
        card.SetAlphaBlend(c.blend);
        card.SetAlphaTest(c.test);
        card.SetAlphaReference(255);
        Rect(0, 0, 8, 8, 0, 0, 0, 0.5f, 0, 0, 256, 128);
        EXPECT_EQ(Back(1, 1), background) << c.blend << int(c.test);
        EXPECT_EQ(Back(6, 1), Rgb565(255, 0, 0)) << c.blend << int(c.test);
    }
}

TEST_F(Textured, FormatsDecodeToTheirColours) {
    struct Case {
        TexFormat format;
        std::vector<uint8_t> texel; // one texel of a 1 x 1 texture
        int r, g, b;
    } cases[] = {
        {TexFormat::Rgb565, {0x1F, 0xF8}, 255, 0, 255},
        {TexFormat::Rgb565, {0xE0, 0x07}, 0, 255, 0},
        {TexFormat::Rgb332, {0xE0}, 255, 0, 0},
        {TexFormat::Rgb332, {0x03}, 0, 0, 255},
        {TexFormat::Intensity8, {0x80}, 0x80, 0x80, 0x80},
        {TexFormat::AlphaIntensity44, {0xF8}, 136, 136, 136},
        {TexFormat::Argb1555, {0x00, 0xFC}, 255, 0, 0},
        {TexFormat::Argb4444, {0xF0, 0xF0}, 0, 255, 0},
        {TexFormat::AlphaIntensity88, {0x40, 0xFF}, 64, 64, 64},
        {TexFormat::Argb8332, {0x1C, 0xFF}, 0, 255, 0},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = c.texel;
        Texture(0x4000, 8, 3, c.format, bytes);
        Rect(0, 0, 2, 2, 0, 0, 0, 0.5f, 0, 0, 256, 256);
        EXPECT_EQ(Back(0, 0), Rgb565(c.r, c.g, c.b)) << int(c.format);
    }
}

TEST_F(Textured, NccTablesAreReadWhenSampling) {
    // Luminance i x 16; I vector 1 adds red 40, Q vector 2 adds blue -30 (clamped at 0 where needed).
    std::vector<uint8_t> table(112, 0);
    for (int i = 0; i < 16; ++i) table[i] = uint8_t(i * 16);
    auto put16 = [&](int index, int16_t v) {
        table[16 + 2 * index] = uint8_t(v & 0xFF);
        table[17 + 2 * index] = uint8_t((v >> 8) & 0xFF);
    };
    put16(1 * 3 + 0, 40);
    put16(12 + 2 * 3 + 2, -30);
    ASSERT_TRUE(card.Tmu().DownloadNcc(0, table.data()));
    const uint8_t texel = (5 << 4) | (1 << 2) | 2; // Y 5, I 1, Q 2
    Texture(0, 8, 3, TexFormat::Yiq422, {texel});
    Rect(0, 0, 2, 2, 0, 0, 0, 0.5f, 0, 0, 256, 256);
    EXPECT_EQ(Back(0, 0), Rgb565(120, 80, 50));

    // The other table is selected: a different decode of the same bytes.
    std::vector<uint8_t> flat(112, 0);
    for (int i = 0; i < 16; ++i) flat[i] = 200;
    ASSERT_TRUE(card.Tmu().DownloadNcc(1, flat.data()));
    card.SelectNccTable(1);
    Rect(0, 0, 2, 2, 0, 0, 0, 0.5f, 0, 0, 256, 256);
    EXPECT_EQ(Back(0, 0), Rgb565(200, 200, 200));
}

TEST(TextureMemorySizes, FollowLevelAndAspect) {
    struct Case {
        uint8_t smallLod, largeLod, aspect;
        TexFormat format;
        uint32_t bytes;
    } cases[] = {
        {3, 3, 3, TexFormat::P8, 1024},       {1, 1, 3, TexFormat::P8, 16384},
        {0, 0, 3, TexFormat::Rgb565, 131072}, {2, 2, 5, TexFormat::P8, 16 * 64},
        {0, 0, 0, TexFormat::Ap88, 16384},    {8, 8, 6, TexFormat::P8, 1},
        {8, 0, 3, TexFormat::P8, 87381},      {9, 9, 3, TexFormat::P8, 0},
        {3, 3, 7, TexFormat::P8, 0},          {2, 3, 3, TexFormat::P8, 0}, // small larger than large
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextureMemory::CalcMemRequired(c.smallLod, c.largeLod, c.aspect, c.format), c.bytes)
            << int(c.smallLod) << " " << int(c.aspect);
    const TexSize s = TextureMemory::LevelSize(2, 5);
    EXPECT_EQ(s.width, 16);
    EXPECT_EQ(s.height, 64);
}

TEST(TextureMemoryErrors, RefuseBadRequestsAndChangeNothing) {
    TextureMemory tmu;
    const std::vector<uint8_t> texels(1024, 0xAB);
    TexInfo info{3, 3, 3, TexFormat::P8, texels.data()};
    EXPECT_FALSE(tmu.DownloadMipMap(TextureMemory::kManagedBytes, info));
    TexInfo noData = info;
    noData.data = nullptr;
    EXPECT_FALSE(tmu.DownloadMipMap(0, noData));
    TexInfo badFormat = info;
    badFormat.format = static_cast<TexFormat>(6);
    EXPECT_FALSE(tmu.DownloadMipMap(0, badFormat));
    EXPECT_EQ(tmu.Bytes()[0], 0);

    // The top of managed memory still takes a whole texture.
    EXPECT_TRUE(tmu.DownloadMipMap(TextureMemory::kManagedBytes - 1, info));
    EXPECT_EQ(tmu.Bytes()[TextureMemory::kManagedBytes + 1022], 0xAB);

    const uint8_t entry[8] = {1, 2, 3, 0, 4, 5, 6, 0};
    EXPECT_FALSE(tmu.DownloadPalette(255, 256, entry));
    EXPECT_FALSE(tmu.DownloadPalette(5, 4, entry));
    EXPECT_FALSE(tmu.DownloadPalette(0, 0, nullptr));
    EXPECT_EQ(tmu.Palette()[255], 0xFF000000u);
    EXPECT_FALSE(tmu.DownloadNcc(2, texels.data()));
}

TEST_F(Textured, BadTextureSourceKeepsTheBinding) {
    Texture(0, 7, 3, TexFormat::P8, {2, 2, 2, 2});
    TexInfo bad;
    bad.largeLod = bad.smallLod = 12;
    EXPECT_FALSE(card.SetTextureSource(0, bad));
    TexInfo high;
    EXPECT_FALSE(card.SetTextureSource(TextureMemory::kManagedBytes, high));
    Rect(0, 0, 2, 2, 0, 0, 0, 0.5f, 0, 0, 256, 256);
    EXPECT_EQ(Back(0, 0), kWhite);
}

} // namespace
} // namespace vtest
