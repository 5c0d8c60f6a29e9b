/*
 * Copies 8-bit images to the card in several ways and compares the pixels read back with the
 * source bytes passed through the palette. The tests cover cutting into tiles, stretching, refused
 * sources, the see-through magenta index, depth writes and the reuse of texture memory. The last
 * test concerns a map texture that stays on the card between draws, so there the order of the
 * draws decides what is expected.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CardImages.h"
#include "render/GlideBlits.h"
#include "render/PolygonRecord.h"

namespace {

using card_images::CardImageTest;
using card_images::CoordinateImage;
using card_images::kMagenta;

class GlideBlitsTest : public CardImageTest {};

TEST_F(GlideBlitsTest, AnImageDrawnOneToOneShowsEveryPixelOfItsTilesAndRemainders) {
    // 100 x 40: three whole tiles and a 4-column one in the first row, then a row 8 pixels high.
    const std::vector<uint8_t> image = CoordinateImage(100, 40);
    GameCard().SetDepthMask(true);
    // Right and bottom are exclusive: the image fills x 50 to 149 and y 60 to 99. The loops after
    // the pixel check walk the one-pixel border round that area, which must stay black.
    GlideBlitImageRect(BlitRect{0, 0, 100, 40}, BlitRect{50, 60, 150, 100}, BlitImage{100, 40, image.data()},
                       0.5f);
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 100; ++x)
            ASSERT_EQ(At(50 + x, 60 + y), Palette565(image[y * 100 + x])) << x << "," << y;
    for (int32_t x = 49; x <= 150; ++x) {
        EXPECT_EQ(At(x, 59), 0) << x;
        EXPECT_EQ(At(x, 100), 0) << x;
    }
    for (int32_t y = 60; y < 100; ++y) {
        EXPECT_EQ(At(49, y), 0) << y;
        EXPECT_EQ(At(150, y), 0) << y;
    }
}

TEST_F(GlideBlitsTest, ASourceStretchedToTwiceItsSizeCoversTwoByTwoPixelsPerTexel) {
    const std::vector<uint8_t> image = CoordinateImage(64, 64);
    GlideBlitImageRect(BlitRect{0, 0, 64, 64}, BlitRect{200, 100, 328, 228}, BlitImage{64, 64, image.data()},
                       0.5f);
    for (int32_t y = 0; y < 128; ++y)
        for (int32_t x = 0; x < 128; ++x)
            ASSERT_EQ(At(200 + x, 100 + y), Palette565(image[(y / 2) * 64 + x / 2])) << x << "," << y;
    EXPECT_EQ(At(328, 150), 0);
    EXPECT_EQ(At(250, 228), 0);
}

TEST_F(GlideBlitsTest, APartOfALargerImageIsTakenFromItsOwnRows) {
    const std::vector<uint8_t> image = CoordinateImage(200, 90);
    // Rows are 200 bytes apart although only 47 columns are drawn, so the first pixel is byte 41 *
    // 200 + 33 = 8233. The source ends exactly on the image's last row, which is still allowed.
    GlideBlitImageRect(BlitRect{33, 41, 80, 90}, BlitRect{0, 0, 47, 49}, BlitImage{200, 90, image.data()},
                       0.5f);
    for (int32_t y = 0; y < 49; ++y)
        for (int32_t x = 0; x < 47; ++x)
            ASSERT_EQ(At(x, y), Palette565(image[(41 + y) * 200 + 33 + x])) << x << "," << y;
}

TEST_F(GlideBlitsTest, SourcesThatAreEmptyOrReachPastTheImageDrawNothing) {
    const std::vector<uint8_t> image = CoordinateImage(40, 40);
    const BlitImage picture{40, 40, image.data()};
    // In turn: no width, no height, a left edge below zero, one column too many, one row too many,
    // and a right edge left of the left one. The target is valid each time, so only the source can
    // be the reason that nothing appears.
    for (const BlitRect& source : {BlitRect{0, 0, 0, 40}, BlitRect{0, 10, 40, 10}, BlitRect{-1, 0, 40, 40},
                                   BlitRect{0, 0, 41, 40}, BlitRect{0, 0, 40, 41}, BlitRect{5, 5, 4, 40}})
        GlideBlitImageRect(source, BlitRect{0, 0, 40, 40}, picture, 0.5f);
    for (int32_t y = 0; y < 41; ++y)
        for (int32_t x = 0; x < 41; ++x) ASSERT_EQ(At(x, y), 0) << x << "," << y;
}

TEST_F(GlideBlitsTest, TilesGoToTheSameTextureMemoryHoweverManyAreDrawn) {
    const std::vector<uint8_t> image = CoordinateImage(100, 40);
    const BlitImage picture{100, 40, image.data()};
    GlideBlitImageRect(BlitRect{0, 0, 100, 40}, BlitRect{0, 0, 100, 40}, picture, 0.5f);
    GlideBlitFrameBuffer(CoordinateImage(640, 480).data(), 640);
    // The counts are taken after one blit of each kind, so what those first draws take up is
    // already included and only growth from repeating would show.
    const uint32_t freeBytes = TextureRingFreeBytes();
    const int32_t blocks = TextureRingBlocks();
    for (int32_t i = 0; i < 1000; ++i)
        GlideBlitImageRect(BlitRect{0, 0, 100, 40}, BlitRect{i % 500, 0, i % 500 + 100, 40}, picture, 0.5f);
    EXPECT_EQ(TextureRingFreeBytes(), freeBytes);
    EXPECT_EQ(TextureRingBlocks(), blocks);
}

TEST_F(GlideBlitsTest, MagentaPixelsLeaveColourAndDepthAsTheyWere) {
    plat::Voodoo3D& card = GameCard();
    std::vector<uint8_t> screen = CoordinateImage(640, 480);
    for (int32_t y = 100; y < 200; ++y)
        for (int32_t x = 300; x < 420; ++x) screen[y * 640 + x] = kMagenta;
    // Neither value is what a blit would leave, so a skipped pixel can be told from a drawn one.
    // The colour is read back below instead of being worked out in 16 bits.
    card.Clear(0x123456, 0, 0x7777);
    const uint16_t before = At(350, 150);
    GlideBlitFrameBuffer(screen.data(), 640);
    EXPECT_EQ(At(350, 150), before);
    EXPECT_EQ(DepthAt(350, 150), 0x7777);
    EXPECT_EQ(At(10, 10), Palette565(screen[10 * 640 + 10]));
    // Kept to compare with the rectangle blit further down, which is also drawn at 1/w 1.0 and so
    // must give the same depth.
    const uint16_t nearest = DepthAt(10, 10);
    EXPECT_LT(nearest, 0x7777); // 1/w 1.0, nearer than anything of the view
    EXPECT_EQ(DepthAt(639, 479), nearest);
    // The same for a rectangle blit.
    card.Clear(0x123456, 0, 0x7777);
    std::vector<uint8_t> small = CoordinateImage(40, 40);
    small[5 * 40 + 5] = kMagenta;
    card.SetDepthMask(true);
    GlideBlitImageRect(BlitRect{0, 0, 40, 40}, BlitRect{0, 0, 40, 40}, BlitImage{40, 40, small.data()}, 1.0f);
    EXPECT_EQ(At(5, 5), before);
    EXPECT_EQ(DepthAt(5, 5), 0x7777);
    EXPECT_EQ(DepthAt(6, 5), nearest);
}

TEST_F(GlideBlitsTest, TheImageBlitAndTheListDrawWithoutWritingDepth) {
    const std::vector<uint8_t> image = CoordinateImage(20, 10);
    GlideBlitImage(30, 40, 50, 50, 0, 20, 10, 0, 0, image.data());
    EXPECT_EQ(At(30, 40), Palette565(image[0]));
    // The target's right and bottom edges, 50 and 50, are exclusive, so (49, 49) shows the last
    // texel, byte 9 * 20 + 19 = 199.
    EXPECT_EQ(At(49, 49), Palette565(image[9 * 20 + 19]));
    EXPECT_EQ(DepthAt(35, 45), 0xFFFF);
    // Built before the first node, which needs its address; the draw has to follow that link to
    // reach (119, 109).
    BlitImageNode second{100, 100, 20, 10, image.data(), nullptr};
    BlitImageNode first{0, 200, 20, 10, image.data(), &second};
    GlideBlitImageList(&first);
    EXPECT_EQ(At(0, 200), Palette565(image[0]));
    EXPECT_EQ(At(119, 109), Palette565(image[9 * 20 + 19]));
    EXPECT_EQ(DepthAt(105, 105), 0xFFFF);
}

// A screen quad over the whole map texture.
struct MapQuad {
    ScreenVertex corners[4] = {{10, 10, 0, 0}, {138, 10, 0, 0}, {138, 138, 0, 0}, {10, 138, 0, 0}};
    // These pointers lead into the object itself, so a copied MapQuad would still refer to the
    // corners and texels of the one it was copied from.
    ScreenVertex* list[4] = {&corners[0], &corners[1], &corners[2], &corners[3]};
    // Coordinates run to 256 over 128 texels, two units to a texel. The quad is 128 pixels wide,
    // so each texel covers one pixel.
    float coords[8] = {0, 0, 256, 0, 256, 256, 0, 256};
    std::vector<uint8_t> texels = std::vector<uint8_t>(128 * 128, 10);
    TextureImage image{128, 128, nullptr};
    PolygonRecord polygon{};
    MapQuad() {
        image.pixels = texels.data();
        polygon.vertexCount = 4;
        polygon.vertices = list;
        polygon.coords = coords;
        polygon.texture = &image;
    }
};

TEST_F(GlideBlitsTest, TheMapTextureGoesToTheCardAgainOnlyForANewOriginOrAfterInvalidating) {
    MapQuad map;
    GlideDrawMapTexture(&map.polygon, 100, 200);
    EXPECT_EQ(At(20, 20), Palette565(10));
    // The texels change in place behind the same pointer, so the next draw gets no sign of it from
    // its arguments.
    std::fill(map.texels.begin(), map.texels.end(), 20);
    GlideDrawMapTexture(&map.polygon, 100, 200);
    EXPECT_EQ(At(20, 20), Palette565(10)); // the card still holds the first texels
    GlideDrawMapTexture(&map.polygon, 101, 200);
    EXPECT_EQ(At(20, 20), Palette565(20));
    std::fill(map.texels.begin(), map.texels.end(), 30);
    // The origin stays at (101, 200) this time, so only this call can bring the new texels to the
    // card.
    InvalidateMapTexture();
    GlideDrawMapTexture(&map.polygon, 101, 200);
    EXPECT_EQ(At(20, 20), Palette565(30));
    // Texel (u, v) shows at the screen point it maps to.
    map.texels[64 * 128 + 32] = 40;
    // The origin differs from the last one, which sends the changed texel along without another
    // invalidation.
    GlideDrawMapTexture(&map.polygon, 0, 0);
    EXPECT_EQ(At(10 + 32, 10 + 64), Palette565(40));
    EXPECT_EQ(At(10 + 33, 10 + 64), Palette565(30));
}

} // namespace
