/*
 * Exercises texture memory as a ring of blocks over the card's 2 MB, the table of texture records,
 * the alpha conversions, and the loading of textures and palettes from a pack or from loose files.
 * A record gets its place when it is drawn: Draw downloads it if it is not resident and stamps it
 * with the current frame, and BeginTextureFrame moves that frame on. A texture not drawn for two
 * frames can be evicted, so the placement tests steer eviction purely by the order of Draw and
 * NextFrames. The manager's state is global, so the fixtures that use it start it in SetUp and
 * free it in TearDown.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "display/TestSupport.h"
#include "frame/LittleEndian.h"
#include "platform/voodoo/Voodoo3D.h"
#include "render/GlideStart.h"
#include "render/PolygonRecord.h"
#include "render/TextureImageLoad.h"
#include "render/TextureLoad.h"
#include "render/TextureManager.h"
#include "render/TexturePalette.h"

namespace {

constexpr uint32_t kMB = 0x100000;

// Records of a given size in texture memory, drawn (stamped) as the renderer would.
class Placement : public ::testing::Test {
protected:
    // A new start for each test matters because the tests expect exact addresses, the first
    // texture at 0.
    void SetUp() override { ASSERT_EQ(InitTextureManager(), 1); }
    void TearDown() override { FreeTextureManager(); }

    // The size is set by hand and need not match the 256 x 256 image in info: it alone decides how
    // much of the ring the record takes. The pixels stay the fixture's own, hence
    // kTexCallerPixels.
    TextureRecord* Record(uint32_t bytes) {
        TextureRecord* r = NewTextureRecord();
        r->info = plat::TexInfo{0, 0, 3, plat::TexFormat::P8, texels.data()};
        r->flags = kTexCallerPixels;
        r->size = bytes;
        return r;
    }
    // The stamp is set even when the download found no room, so a caller has to look at resident
    // to learn whether the texture is on the card.
    static void Draw(TextureRecord* r) {
        if (!r->resident) DownloadTexture(r);
        r->frameStamp = gTextureFrame;
    }
    // Ages every texture that is not drawn again: after two frames without a Draw its place may be
    // taken.
    static void NextFrames(int32_t n) {
        for (int32_t i = 0; i < n; ++i) BeginTextureFrame();
    }

    // Declared per fixture so that it outlives the records pointing into it; the value 7 is what a
    // test looks for in the card's memory.
    std::vector<uint8_t> texels = std::vector<uint8_t>(256 * 256, 7);
};

TEST_F(Placement, NextTextureGoesAfterADrawnOneAndLeavesTheRestFree) {
    TextureRecord* a = Record(0x10000);
    NextFrames(1);
    Draw(a);
    NextFrames(1);
    // A is still resident, so this only renews its stamp and its address stays 0.
    Draw(a);
    TextureRecord* b = Record(0x20000);
    Draw(b);
    EXPECT_EQ(a->startAddress, 0u);
    EXPECT_EQ(b->startAddress, 0x10000u);
    EXPECT_TRUE(a->resident && b->resident);
    // The blocks are A, B and the free rest: 0x10000 + 0x20000 = 0x30000 bytes are taken.
    EXPECT_EQ(TextureRingBlocks(), 3);
    EXPECT_EQ(TextureRingFreeBytes(), 2 * kMB - 0x30000);
    // The texels really went to the card.
    EXPECT_EQ(GameCard().Tmu().Bytes()[0x10000], 7);
}

// A and B (half a megabyte each) and C (one megabyte) fill the card exactly, so a further texture
// can get in only by eviction.
TEST_F(Placement, OldTexturesAreEvictedOnlyWhenTheirRunIsLargeEnough) {
    TextureRecord* a = Record(kMB / 2);
    TextureRecord* b = Record(kMB / 2);
    TextureRecord* c = Record(kMB);
    NextFrames(1);
    Draw(a);
    Draw(b);
    Draw(c);
    NextFrames(2);
    Draw(c); // A and B were last drawn two frames ago
    // A and B together free exactly 1 MB, one byte too little, and C was drawn in this frame. The
    // failed attempt must leave A and B resident, not evict them for nothing.
    TextureRecord* tooBig = Record(kMB + 1);
    Draw(tooBig);
    EXPECT_FALSE(tooBig->resident);
    EXPECT_EQ(tooBig->startAddress, 0u);
    EXPECT_TRUE(a->resident && b->resident);

    TextureRecord* d = Record(kMB);
    Draw(d);
    EXPECT_TRUE(d->resident);
    EXPECT_EQ(d->startAddress, 0u);
    EXPECT_FALSE(a->resident);
    EXPECT_FALSE(b->resident);
    EXPECT_TRUE(c->resident);
    // D fills the run of A and B as one block, which leaves D and C.
    EXPECT_EQ(TextureRingBlocks(), 2);
}

// The layout is A at 0 to 0.5 MB, B at 0.5 to 1.5 MB and C at 1.5 to 2 MB. The ring's order goes
// on from C to A, but a texture needs one unbroken range of addresses.
TEST_F(Placement, ARunNeverWrapsFromTheTopOfMemoryToTheBottom) {
    TextureRecord* a = Record(kMB / 2);
    TextureRecord* b = Record(kMB);
    TextureRecord* c = Record(kMB / 2);
    NextFrames(1);
    for (TextureRecord* r : {a, b, c}) Draw(r);
    NextFrames(2);
    Draw(a);
    TextureRecord* d = Record(kMB); // takes B's place; the rover moves on to C
    Draw(d);
    EXPECT_EQ(d->startAddress, kMB / 2);
    // Now A was last drawn two frames ago and C four, so both may be evicted, while D between them
    // is kept by the Draw that follows.
    NextFrames(2);
    Draw(d);
    // C (at the top) and A (at the bottom) together are large enough, but not contiguous.
    TextureRecord* e = Record(kMB);
    Draw(e);
    EXPECT_FALSE(e->resident);
    EXPECT_TRUE(a->resident && c->resident);
}

// Forty 256 x 256 textures are 2.5 MB: all drawn in one frame, the ones past the card's 2 MB stay
// unresident; drawn alone later, they push out the ones not drawn for two frames.
TEST_F(Placement, FillingTheCardPastItsSize) {
    std::vector<std::vector<uint8_t>> buffers(40, std::vector<uint8_t>(256 * 256));
    std::vector<TextureImage> images(40);
    for (size_t i = 0; i < buffers.size(); ++i) {
        // Each buffer holds its own index, so a byte read from the card tells which texture lies
        // there.
        std::fill(buffers[i].begin(), buffers[i].end(), static_cast<uint8_t>(i));
        ASSERT_EQ(MakeTexture(&images[i], buffers[i].data(), 256, 256, kTexCallerPixels), 1);
    }
    // After MakeTexture, pixels points to the texture's record and no longer to the texels, which
    // is why the cast is right.
    auto record = [&](size_t i) { return static_cast<TextureRecord*>(const_cast<void*>(images[i].pixels)); };
    NextFrames(1);
    for (size_t i = 0; i < 40; ++i) Draw(record(i));
    // 32 textures of 0x10000 bytes make 0x200000, the whole 2 MB, packed in the order drawn.
    for (size_t i = 0; i < 32; ++i) {
        EXPECT_TRUE(record(i)->resident) << i;
        EXPECT_EQ(record(i)->startAddress, i * 0x10000) << i;
    }
    // An unplaced record has address 0, which is also the first texture's real address, so the
    // address alone does not tell whether a texture is on the card.
    for (size_t i = 32; i < 40; ++i) {
        EXPECT_FALSE(record(i)->resident) << i;
        EXPECT_EQ(record(i)->startAddress, 0u) << i;
    }
    EXPECT_EQ(TextureRingFreeBytes(), 0u);

    NextFrames(2);
    for (size_t i = 32; i < 40; ++i) Draw(record(i));
    for (size_t i = 32; i < 40; ++i) EXPECT_TRUE(record(i)->resident) << i;
    int32_t evicted = 0;
    for (size_t i = 0; i < 32; ++i) evicted += record(i)->resident ? 0 : 1;
    // All textures have the same size, so each of the eight late ones costs exactly one old one.
    EXPECT_EQ(evicted, 8);
    EXPECT_EQ(GameCard().Tmu().Bytes()[record(39)->startAddress], 39);
}

// Every block of the ring in use: the last texture keeps the whole free run rather than split it.
TEST_F(Placement, WithNoSpareBlockLeftATextureTakesTheWholeRun) {
    NextFrames(1);
    // Each texture splits one block off the free run, so kTextureBlockCount - 1 textures and the
    // remaining free run use up all the blocks.
    for (int32_t i = 0; i < kTextureBlockCount - 1; ++i) Draw(Record(64));
    EXPECT_EQ(TextureRingBlocks(), kTextureBlockCount);
    const uint32_t rest = 2 * kMB - (kTextureBlockCount - 1) * 64;
    EXPECT_EQ(TextureRingFreeBytes(), rest);
    TextureRecord* last = Record(64);
    Draw(last);
    EXPECT_TRUE(last->resident);
    EXPECT_EQ(last->startAddress, (kTextureBlockCount - 1) * 64u);
    // No split took place: the count is unchanged and the 64-byte texture holds all of rest, so no
    // free bytes remain.
    EXPECT_EQ(TextureRingBlocks(), kTextureBlockCount);
    EXPECT_EQ(TextureRingFreeBytes(), 0u);
}

TEST_F(Placement, TheTableHands4096RecordsAndThenNone) {
    for (int32_t i = 0; i < kTextureRecordCount; ++i) ASSERT_NE(NewTextureRecord(), nullptr);
    EXPECT_EQ(NewTextureRecord(), nullptr);
    EXPECT_EQ(LoadTexture("any.bmp"), nullptr);
}

// Level 0 has a longer side of 256 and each level halves it: level 2 gives 64. Aspect 3 is square,
// lower values are wider and higher ones taller, by a factor of two a step: 5 is 1:4, so 16 x 64,
// and 0 is 8:1, so 256 x 32.
TEST(TextureSize, FollowsTheLevelOfDetailAndAspect) {
    TextureRecord r{};
    r.info.largeLod = 2;
    r.info.aspect = 5;
    int32_t w = 0, h = 0;
    GetTextureSize(&r, &w, &h);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 64);
    r.info.largeLod = 0;
    r.info.aspect = 0;
    GetTextureSize(&r, &w, &h);
    EXPECT_EQ(w, 256);
    EXPECT_EQ(h, 32);
}

// The conversions take colours from the global palette, so known ones are put in for the test and
// the old palette is restored afterwards.
class AlphaConversion : public ::testing::Test {
protected:
    void SetUp() override {
        std::memcpy(saved, gTexturePalette, sizeof saved);
        gTexturePalette[1] = 0xFFFFFF; // white
        gTexturePalette[2] = 0xFF0000; // pure red
        gTexturePalette[3] = 0x000000;
    }
    void TearDown() override { std::memcpy(gTexturePalette, saved, sizeof saved); }
    uint32_t saved[256];
};

TEST_F(AlphaConversion, BrightnessAndDarkness) {
    const uint8_t in[4] = {1, 2, 3, kAlphaClearIndex};
    uint8_t out[8];
    ConvertBrightnessAlpha(in, out, 2, 2);
    // Pairs of palette index and alpha: brightness keeps the index and gives white 255 and black
    // 0. Darkness writes index 0 and gives black the most, 200. A clear texel ends as 0, 0 in
    // both.
    const uint8_t bright[8] = {1, 255, 2, 127, 3, 0, 0, 0};
    EXPECT_EQ(std::memcmp(out, bright, 8), 0);
    ConvertDarknessAlpha(in, out, 2, 2);
    const uint8_t dark[8] = {0, 0, 0, 72, 0, 200, 0, 0};
    EXPECT_EQ(std::memcmp(out, dark, 8), 0);
}

TEST_F(AlphaConversion, EdgeAlphaFallsAtTheBordersAndBesideClearTexels) {
    std::vector<uint8_t> in(64, 1), out(128);
    ConvertEdgeAlpha(in.data(), out.data(), 8, 8);
    // The output has two bytes a texel, with the alpha second.
    auto alpha = [&](int x, int y) { return out[2 * (y * 8 + x) + 1]; };
    EXPECT_EQ(alpha(3, 3), 255);
    EXPECT_EQ(alpha(3, 0), 226);
    EXPECT_EQ(alpha(3, 7), 226);
    EXPECT_EQ(alpha(0, 3), 168);
    EXPECT_EQ(alpha(7, 3), 168);
    // A corner has the side columns' 168, not the 226 of the top and bottom rows.
    EXPECT_EQ(alpha(0, 0), 168);
    in[3 * 8 + 3] = kAlphaClearIndex;
    ConvertEdgeAlpha(in.data(), out.data(), 8, 8);
    EXPECT_EQ(out[2 * (3 * 8 + 3)], 0);
    EXPECT_EQ(alpha(3, 3), 0);
    // (4, 4) touches the cleared texel only diagonally, and that is enough to lower it from 255.
    EXPECT_EQ(alpha(4, 4), 226);
}

// Bitmaps and palettes from a resource pack of the test's own.
class TextureFiles : public InTempFolder {
protected:
    void SetUp() override {
        InTempFolder::SetUp();
        ASSERT_EQ(InitTextureManager(), 1);
    }
    // Undoes SetUp in reverse, so the manager is freed while the folder still exists. The base
    // class's functions are overridden here and have to be called by hand.
    void TearDown() override {
        FreeTextureManager();
        InTempFolder::TearDown();
    }
};

TEST_F(TextureFiles, ABitmapBecomesTheLargestPowersOfTwoInIt) {
    std::vector<uint8_t> bmp = MakeBmp8(300, 200, 9);
    // Pixels start at 1078 = 14 + 40 + 256 * 4 bytes, and bitmap rows are stored from the bottom
    // up. A width of 300 is a multiple of 4, so the rows have no padding.
    for (int32_t x = 0; x < 300; ++x) bmp[1078 + x] = static_cast<uint8_t>(x); // the bottom row
    PackWriter pack;
    pack.Add("data\\wide.bmp", bmp);
    // Ends inside the 128th row that the texture takes.
    pack.Add("data\\cut.bmp", std::vector<uint8_t>(bmp.begin(), bmp.begin() + 1078 + 127 * 300 + 100));
    std::vector<uint8_t> lying = bmp;
    Put32(lying.data() + 46, 1000); // a colour table larger than a palette
    pack.Add("data\\lying.bmp", lying);
    UsePack(pack);

    plat::TexInfo info;
    ASSERT_EQ(LoadBitmapTexture("data\\wide.bmp", &info), 1);
    // 300 x 200 is cut to 256 x 128, a single level of aspect 2:1.
    EXPECT_EQ(info.largeLod, 0);
    EXPECT_EQ(info.smallLod, 0);
    EXPECT_EQ(info.aspect, 2);
    EXPECT_EQ(info.format, plat::TexFormat::P8);
    const auto* texels = static_cast<const uint8_t*>(info.data);
    EXPECT_EQ(texels[255], 255);
    // The second row begins right after 256 texels, so the 44 left over in each bitmap row were
    // skipped.
    EXPECT_EQ(texels[256], 9);
    EXPECT_EQ(texels[127 * 256 + 255], 9);
    // The texels are a heap block that the caller of LoadBitmapTexture has to free.
    std::free(const_cast<void*>(info.data));

    EXPECT_EQ(LoadBitmapTexture("data\\cut.bmp", &info), 0);
    EXPECT_EQ(LoadBitmapTexture("data\\lying.bmp", &info), 0);
    EXPECT_EQ(LoadBitmapTexture("data\\none.bmp", &info), 0);
}

// A texture file on the disk beside a bitmap of the pack is taken first.
TEST_F(TextureFiles, ALooseTextureFileComesBeforeTheBitmap) {
    PackWriter pack;
    for (const char* name :
         {"bitmaps\\glass.bmp", "bitmaps\\yiq.bmp", "bitmaps\\cut.bmp", "bitmaps\\junk.bmp"})
        pack.Add(name, MakeBmp8(16, 16, 5));
    UsePack(pack);
    const std::string rgb = "3df v1.1\nrgb565\nlod range: 8 8\naspect ratio: 1 1\n";
    std::vector<uint8_t> glass(rgb.begin(), rgb.end());
    glass.resize(glass.size() + 8 * 8 * 2, 0x11);
    WriteFile("bitmaps/glass.3df", glass);
    const std::string yiq = "3df v1.1\nyiq\nlod range: 4 4\naspect ratio: 1 1\n";
    std::vector<uint8_t> compressed(yiq.begin(), yiq.end());
    // 4 x 4 texels of one byte are 16; the other 80 bytes are the colour table that ncc refers to.
    compressed.resize(compressed.size() + 80 + 16, 0x22);
    WriteFile("bitmaps/yiq.3df", compressed);
    // The header is intact and only the last texel byte is missing, so the file counts as a
    // texture file and its failure is final. The next one has no such header and is passed over.
    WriteFile("bitmaps/cut.3df", std::vector<uint8_t>(glass.begin(), glass.end() - 1));
    WriteFile("bitmaps/junk.3df", std::vector<uint8_t>(40, 'x'));

    const TextureRecord* r = LoadTexture("bitmaps\\glass.bmp");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->info.format, plat::TexFormat::Rgb565);
    EXPECT_EQ(r->size, 8u * 8u * 2u);
    EXPECT_EQ(r->ncc, nullptr);

    r = LoadTexture("bitmaps\\yiq.bmp");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->info.format, plat::TexFormat::Yiq422);
    EXPECT_TRUE(r->flags & kTexCompressed);
    ASSERT_NE(r->ncc, nullptr);
    EXPECT_EQ(r->ncc[0], 0x22);

    EXPECT_EQ(LoadTexture("bitmaps\\cut.bmp"), nullptr) << "a texture file cut short fails the texture";
    r = LoadTexture("bitmaps\\junk.bmp");
    ASSERT_NE(r, nullptr) << "a file that is no texture file leaves the bitmap";
    EXPECT_EQ(r->info.format, plat::TexFormat::P8);
}

TEST_F(TextureFiles, ImagesAreBoundToTheirRecords) {
    PackWriter pack;
    pack.Add("bitmaps\\tank.bmp", MakeBmp8(64, 32, 5));
    pack.Add("bitmaps\\transglow.bmp", MakeBmp8(16, 16, 5));
    UsePack(pack);

    // Starts with a width no bitmap here has, to show that a failed load leaves it alone.
    TextureImage image{1, 2, nullptr};
    EXPECT_EQ(LoadTextureImage(&image, "bitmaps\\missing.bmp", 0), 0);
    EXPECT_EQ(image.width, 1);
    EXPECT_EQ(image.pixels, nullptr);

    ASSERT_EQ(LoadTextureImage(&image, "bitmaps\\tank.bmp", kTexPointSampled), 1);
    const auto* record = static_cast<const TextureRecord*>(image.pixels);
    EXPECT_EQ(image.width, 64);
    EXPECT_EQ(image.height, 32);
    EXPECT_EQ(record->flags, kTexPointSampled);
    EXPECT_EQ(record->size, 64u * 32u);

    ASSERT_EQ(LoadAlphaTextureImage(&image, "bitmaps\\transglow.bmp", 0), 1);
    record = static_cast<const TextureRecord*>(image.pixels);
    EXPECT_EQ(record->info.format, plat::TexFormat::Ap88);
    EXPECT_EQ(record->size, 16u * 16u * 2u);
    EXPECT_EQ(static_cast<const uint8_t*>(record->info.data)[1], 168); // a corner's edge alpha
}

TEST_F(TextureFiles, PalettesAreJudgedByTheirHeaders) {
    struct Case {
        const char* name;
        uint16_t bitCount;
        uint32_t colours;
        size_t cut;
        int32_t result;
    };
    const Case cases[] = {
        {"data\\full.bmp", 8, 256, 0, 1},     {"data\\zero.bmp", 8, 0, 0, 1},
        {"data\\sixteen.bmp", 8, 16, 0, 0},   {"data\\deep.bmp", 9, 256, 0, 0},
        {"data\\short.bmp", 8, 256, 1060, 0},
    };
    PackWriter pack;
    for (const Case& c : cases) {
        std::vector<uint8_t> b = MakeBmp8(4, 4, 0, c.colours);
        b[28] = static_cast<uint8_t>(c.bitCount);
        // With 256 colours the file has 1078 + 16 = 1094 bytes; cutting 1060 leaves 34, which ends
        // inside the 40-byte info header at offset 14.
        if (c.cut) b.resize(b.size() - c.cut);
        pack.Add(c.name, b);
    }
    UsePack(pack);
    for (const Case& c : cases) {
        // Cleared for each case, so a palette read earlier cannot make a later check pass.
        uint8_t table[kPaletteTableBytes] = {};
        EXPECT_EQ(ReadBitmapPalette(c.name, table), c.result) << c.name;
        if (c.result) {
            EXPECT_EQ(table[4 * 3 + 1], 252) << c.name; // green of colour 3
        }
    }
    uint8_t table[kPaletteTableBytes];
    EXPECT_EQ(ReadBitmapPalette("data\\missing.bmp", table), 0);
    EXPECT_EQ(ReadBitmapPalette(nullptr, table), 0);

    // A loose file when the pack has no entry.
    WriteFile("data/loose.bmp", MakeBmp8(4, 4, 0));
    EXPECT_EQ(ReadBitmapPalette("data\\loose.bmp", table), 1);
}

} // namespace
