/*
 * Checks the two kinds of screen sprite, plain pixel blocks and run-length packed ones, from
 * loading out of a resource pack to linking, drawing and freeing. Small pictures are built with
 * the bottom row first, the order a bitmap stores them in, and the sprites must come out with the
 * top row first. The sprite lists are globals, so each test that links sprites starts from an
 * empty list and empties it again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EndedProcess.h"
#include "display/TestSupport.h"
#include "frame/ExitCodes.h"
#include "frame/GameHeap.h"
#include "frame/LittleEndian.h"
#include "platform/process/Process.h"
#include "render/ScreenSprites.h"

namespace {

// The buffer is sized for the worst case, where no two neighbours match and a pixel costs two
// bytes, its value and a count of 1. PackRleRows returns the length it used, and the vector is cut
// to that.
std::vector<uint8_t> Pack(const std::vector<uint8_t>& bottomFirst, int32_t width, int32_t height) {
    std::vector<uint8_t> out(2 * bottomFirst.size() + 2);
    out.resize(static_cast<size_t>(PackRleRows(bottomFirst.data(), width, height, width, out.data())));
    return out;
}

TEST(RunLengthPacking, RunsStopAt255AndAtEachRowsEnd) {
    // A count has to fit in one byte, so 600 equal pixels split into 255 + 255 + 90.
    const std::vector<uint8_t> same = Pack(std::vector<uint8_t>(600, 9), 600, 1);
    EXPECT_EQ(same, (std::vector<uint8_t>{9, 255, 9, 255, 9, 90}));
    std::vector<uint8_t> alternating(8);
    for (int i = 0; i < 8; ++i) alternating[i] = i % 2 ? 3 : 4;
    EXPECT_EQ(Pack(alternating, 8, 1),
              (std::vector<uint8_t>{4, 1, 3, 1, 4, 1, 3, 1, 4, 1, 3, 1, 4, 1, 3, 1}));
    EXPECT_EQ(Pack({7}, 1, 1), (std::vector<uint8_t>{7, 1}));
    // Two rows of one colour each: the top row (stored last) comes first, and no run joins them.
    EXPECT_EQ(Pack({1, 1, 2, 2}, 2, 2), (std::vector<uint8_t>{2, 2, 1, 2}));
}

class SpriteListTest : public ::testing::Test {
protected:
    // Cleared on both sides of a test, since a, b and c die with the fixture and a pointer left in
    // the list would dangle.
    void SetUp() override { gBlitSpriteList = {nullptr, nullptr}; }
    void TearDown() override { gBlitSpriteList = {nullptr, nullptr}; }
    BlitSprite a{}, b{}, c{};
};

TEST_F(SpriteListTest, LinkingMovesASpriteToTheEndAndUnlinkingEmptiesTheList) {
    LinkSprite(&a);
    UnlinkSprite(&a);
    EXPECT_EQ(gBlitSpriteList.first, nullptr);
    EXPECT_EQ(gBlitSpriteList.last, nullptr);
    LinkSprite(&a);
    LinkSprite(&b);
    LinkSprite(&c);
    LinkSprite(&a); // already in: moves to the end
    EXPECT_EQ(gBlitSpriteList.first, &b);
    EXPECT_EQ(b.next, &c);
    EXPECT_EQ(c.next, &a);
    EXPECT_EQ(a.previous, &c);
    EXPECT_EQ(gBlitSpriteList.last, &a);
    EXPECT_EQ(a.next, nullptr);
    BlitSprite loose{};
    UnlinkSprite(&loose); // in no list: nothing changes
    EXPECT_EQ(gBlitSpriteList.first, &b);
    EXPECT_EQ(gBlitSpriteList.last, &a);
    // Pops from the front: b leaves, c becomes the first, and the links between the two have to be
    // cleared on both sides.
    PopSprite();
    EXPECT_EQ(gBlitSpriteList.first, &c);
    EXPECT_EQ(b.next, nullptr);
    EXPECT_EQ(c.previous, nullptr);
    UnlinkSprite(&a);
    EXPECT_EQ(gBlitSpriteList.last, &c);
    PopSprite();
    // The pop before this one took c, the last sprite, so this one runs on an empty list and must
    // leave it empty.
    PopSprite();
    EXPECT_EQ(gBlitSpriteList.first, nullptr);
}

TEST(RleSprites, SpritesWhollyOnTheScreenAreDrawnAndIndexZeroIsLeft) {
    gRleSpriteList = {nullptr, nullptr};
    std::vector<uint8_t> frame(640 * 480, 50);
    // 40 x 2: a row of 5, 0 and 5, and a row of 6.
    std::vector<uint8_t> rows(80, 6);
    // The second stored row is the top one: colour 5 with a gap of index 0 at columns 10 to 19.
    for (int x = 0; x < 40; ++x) rows[40 + x] = x >= 10 && x < 20 ? 0 : 5;
    std::vector<uint8_t> packed = Pack(rows, 40, 2);
    // 600 + 40 = 640 and 478 + 2 = 480, so the sprite touches the right and bottom edges exactly
    // and still counts as wholly on the screen.
    RleSprite edge{600, 478, 40, 2, static_cast<int32_t>(packed.size()), packed.data(), nullptr, nullptr};
    RleSprite past = edge;
    past.x = 601;
    past.y = 0;
    LinkRleSprite(&edge);
    LinkRleSprite(&past);
    DrawRleSprites(frame.data(), 640);
    EXPECT_EQ(frame[478 * 640 + 600], 5);
    // Sprite column 15 lies in the gap of index 0, so the background shows through.
    EXPECT_EQ(frame[478 * 640 + 615], 50);
    EXPECT_EQ(frame[479 * 640 + 639], 6);
    // This is column 9 of the sprite, a 5 and not part of the gap, so finding 50 shows that the
    // sprite was left out whole rather than clipped.
    EXPECT_EQ(frame[0 * 640 + 610], 50); // one pixel past the right edge: not drawn
    UnlinkRleSprite(&past);
    PopRleSprite();
    EXPECT_EQ(gRleSpriteList.first, nullptr);
}

// A bitmap file as the game's writer lays it out, pixel (x, y) = y * 16 + x.
std::vector<uint8_t> Picture(int32_t width, int32_t height) {
    std::vector<uint8_t> bottomFirst(static_cast<size_t>(width) * height);
    // Row y goes to place height - 1 - y: in a 5 x 3 picture, pixel (0, 0) lands at index 10.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            bottomFirst[(height - 1 - y) * width + x] = static_cast<uint8_t>(y * 16 + x);
    plat::PaletteEntry palette[256] = {};
    return EncodeBmp8(width, height, bottomFirst.data(), palette);
}

class BlitSpriteLoadTest : public InTempFolder {};

TEST_F(BlitSpriteLoadTest, RowsArePaddedInTheFileAndExactInTheSprite) {
    PackWriter pack;
    pack.Add("data\\five.bmp", Picture(5, 3));
    pack.Add("data\\line.bmp", Picture(7, 1));
    UsePack(pack);
    // A bitmap row is padded to a multiple of 4 bytes, so 5 pixels take 8 in the file. With the
    // padding kept, row 1 would start at pixels[8] instead of pixels[5].
    BlitSprite sprite{12, 34, 0, 0, nullptr, nullptr, nullptr, nullptr};
    LoadNewSpriteDDBlitData(&sprite, "data\\five.bmp");
    ASSERT_NE(sprite.pixels, nullptr);
    EXPECT_EQ(sprite.width, 5);
    EXPECT_EQ(sprite.height, 3);
    EXPECT_EQ(sprite.x, 12);
    EXPECT_EQ(sprite.y, 34);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(sprite.pixels[y * 5 + x], y * 16 + x);
    LoadNewSpriteDDBlitData(&sprite, "data\\line.bmp");
    EXPECT_EQ(sprite.height, 1);
    EXPECT_EQ(sprite.pixels[6], 6);
    FreeSpriteDDBlitData(&sprite);
    EXPECT_EQ(sprite.pixels, nullptr);
    // A second free finds the pixels already null and has to be harmless.
    FreeSpriteDDBlitData(&sprite);
}

TEST_F(BlitSpriteLoadTest, AHeaderTheEntryDoesNotBearLeavesTheSpriteAsItWas) {
    const std::vector<uint8_t> good = Picture(6, 4);
    // Copies the good file and overwrites some bytes at an offset, low byte first as bitmap
    // headers are stored.
    auto with = [&good](size_t at, uint32_t value, int bytes) {
        std::vector<uint8_t> b = good;
        for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<uint8_t>(value >> (8 * i));
        return b;
    };
    PackWriter pack;
    // The offsets are fields of the bitmap header: 10 is where the rows start, 18 the width, 22
    // the height, 28 the bits per pixel and 30 the compression.
    pack.Add("data\\fourbit.bmp", with(28, 4, 2));
    pack.Add("data\\packed.bmp", with(30, 1, 4));
    pack.Add("data\\nowidth.bmp", with(18, 0, 4));
    pack.Add("data\\upside.bmp", with(22, static_cast<uint32_t>(-4), 4));
    // Rows of 6 pixels are padded to 8 bytes, so 4 rows fill 32 bytes and a fifth would need 40.
    pack.Add("data\\tall.bmp", with(22, 5, 4));      // one row more than the entry holds
    pack.Add("data\\offset.bmp", with(10, 1079, 4)); // the rows start a byte late
    pack.Add("data\\huge.bmp", with(18, 0x7FFFFFFF, 4));
    pack.Add("data\\short.bmp", std::vector<uint8_t>(good.begin(), good.begin() + 30));
    UsePack(pack);
    // Finding this same pointer in the sprite afterwards shows that a refused load did not replace
    // or clear it.
    uint8_t mine[2] = {1, 2};
    for (const char* name :
         {"data\\fourbit.bmp", "data\\packed.bmp", "data\\nowidth.bmp", "data\\upside.bmp", "data\\tall.bmp",
          "data\\offset.bmp", "data\\huge.bmp", "data\\short.bmp", "data\\missing.bmp"}) {
        BlitSprite sprite{1, 2, 2, 1, mine, nullptr, nullptr, nullptr};
        LoadNewSpriteDDBlitData(&sprite, name);
        EXPECT_EQ(sprite.pixels, mine) << name;
        EXPECT_EQ(sprite.width, 2) << name;
        EXPECT_EQ(sprite.height, 1) << name;
    }
}

TEST_F(BlitSpriteLoadTest, RunLengthSpritesPackTheirBitmapOrEndTheProcess) {
    PackWriter pack;
    pack.Add("data\\run.bmp", Picture(3, 2));
    UsePack(pack);
    RleSprite sprite{};
    LoadNewRleSpriteData(&sprite, "data\\run.bmp");
    EXPECT_EQ(sprite.width, 3);
    EXPECT_EQ(sprite.height, 2);
    // Six different values make six runs of one pixel, so 6 x 2 = 12 bytes, and the second row
    // starts at byte 6.
    ASSERT_EQ(sprite.packedLength, 12);
    EXPECT_EQ(sprite.packed[0], 0);  // the top row first: 0, 1, 2
    EXPECT_EQ(sprite.packed[6], 16); // then 16, 17, 18
    FreeRleSpriteData(&sprite);
    EXPECT_EQ(sprite.packed, nullptr);
    // With this set, ending the process throws ProcessExit, so the test can read the exit code
    // instead of ending with it.
    plat::SetTerminateThrows(true);
    int32_t code = 0;
    try {
        ProcessEndScope ending;
        LoadNewRleSpriteData(&sprite, "data\\missing.bmp");
    } catch (const plat::ProcessExit& e) {
        code = e.code;
    }
    EXPECT_EQ(code, kExitNoRleSpriteBitmap);
}

} // namespace
