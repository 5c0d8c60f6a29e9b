/*
 * Checks drawing through the Glide render list by reading single pixels back from the card's frame
 * buffers. The fixture opens the card, loads a known palette and builds one four-cornered polygon
 * from its own members, which the draw helpers fill and submit. Tests compare such a pixel with
 * that of a plain reference square or of the cleared background, so no expected colours are worked
 * out by hand. The last test needs no card and only follows the order of the pending sprite list.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frame/Display.h"
#include "platform/voodoo/Voodoo3D.h"
#include "render/FrameRender.h"
#include "render/GlideRenderList.h"
#include "render/GlideServices.h"
#include "render/GlideStart.h"
#include "render/SkyTexture.h"
#include "render/TexturePalette.h"

namespace {

// A card window with an 8 x 8 texture whose texels all hold one palette index.
class CardDraw : public ::testing::Test {
protected:
    void SetUp() override {
        plat::Voodoo3D& card = GameCard();
        // An earlier test may have left the card open, and each test wants to start from a freshly
        // opened window.
        if (card.IsOpen()) card.Close();
        ASSERT_EQ(OpenGlideWindow(), 1);
        ASSERT_EQ(InitTextureManager(), 1);
        // Gives neighbouring indices different colours: 12 becomes 0x0C1824 and 251 becomes
        // 0xFCF8F1. The mask matters only for 255, whose product 0x10100FD no longer fits in 24
        // bits.
        for (int32_t i = 0; i < 256; ++i)
            gTexturePalette[i] = static_cast<uint32_t>(i * 0x010203u) & 0xFFFFFF;
        card.Tmu().DownloadPalette(0, 255, reinterpret_cast<const uint8_t*>(gTexturePalette));
        // Pixels at different places are compared for equality, which dithering by position would
        // upset.
        card.SetDither(false);
        gViewDistance = 17000;
    }
    void TearDown() override {
        // Undoes SetUp in reverse, so the textures go while the window is still open.
        FreeTextureManager();
        CloseGlideWindow();
    }

    // A textured square of the index, 1/z as given, drawn through the render list.
    uint16_t DrawSquare(uint8_t index, uint32_t flags, float oneOverZ, const uint8_t* shade = nullptr) {
        texels.assign(64, index);
        DrawTexels(plat::TexFormat::P8, flags, oneOverZ, shade);
        return GameCard().PixelAt(plat::FrameBuffer::Back, 40, 40);
    }

    // The square of 8 x 8 texels of the index whose left half is see-through (alpha 0) and whose
    // right half is solid; the frame's pixel over each half, where the texels' filter keeps to it.
    struct Halves {
        uint16_t seeThrough, solid;
    };
    Halves DrawHalfSeeThroughSquare(uint8_t index, uint32_t flags, float oneOverZ) {
        texels.clear();
        // Each texel takes two bytes, the index and then its alpha; columns 0 to 3 of each row get
        // alpha 0.
        for (int32_t i = 0; i < 64; ++i) {
            texels.push_back(index);
            texels.push_back(i % 8 < 4 ? 0 : 255);
        }
        DrawTexels(plat::TexFormat::Ap88, flags, oneOverZ, nullptr);
        // The square spans x 20 to 60 over texture coordinates 1 to 7, so x 28 falls near 2.2 and
        // x 52 near 5.8, both well away from the edge at 4.
        return {GameCard().PixelAt(plat::FrameBuffer::Back, 28, 40),
                GameCard().PixelAt(plat::FrameBuffer::Back, 52, 40)};
    }

    // Fill texels before calling: the record keeps a raw pointer to its data, which refilling the
    // vector may move, so the whole chain is rebuilt for each draw.
    void DrawTexels(plat::TexFormat format, uint32_t flags, float oneOverZ, const uint8_t* shade) {
        record = TextureRecord{};
        record.info = plat::TexInfo{5, 5, 3, format, texels.data()};
        image = TextureImage{8, 8, &record};
        for (int32_t i = 0; i < 4; ++i) {
            // The corners run (20,20), (60,20), (60,60), (20,60), and the coordinate pairs below
            // follow the same order.
            corners[i] =
                ScreenVertex{(i == 1 || i == 2) ? 60.0f : 20.0f, i >= 2 ? 60.0f : 20.0f, oneOverZ, 0};
            list[i] = &corners[i];
        }
        const float uv[8] = {1, 1, 7, 1, 7, 7, 1, 7};
        for (int32_t i = 0; i < 8; ++i) pairs[i] = uv[i];
        // The reset also clears the next link, so the list handed over ends after this polygon.
        polygon = PolygonRecord{};
        polygon.vertexCount = 4;
        polygon.vertices = list;
        polygon.coords = pairs;
        polygon.flags = flags | kPolyTextured;
        polygon.texture = &image;
        polygon.shadeTable = shade;
        // Without the clear, the depth and colour of an earlier square would affect this one.
        GameCard().Clear(kFogColour, 0, 0xFFFF);
        GlideDrawSpriteList(&polygon);
    }

    std::vector<uint8_t> texels;
    TextureRecord record{};
    TextureImage image{};
    ScreenVertex corners[4];
    ScreenVertex* list[4];
    float pairs[8];
    PolygonRecord polygon{};
};

TEST_F(CardDraw, SideColoursShowTheTablesLastTwoEntriesAndAreRestoredAfter) {
    const uint8_t table[4] = {10, 11, 12, 13};
    const uint16_t plain12 = DrawSquare(12, 0, 0.01f);
    // Index 251 stands for table[2], which is 12, so the square must match the plain one.
    EXPECT_EQ(DrawSquare(251, kPolyShaded, 0.01f, table), plain12);
    // The same index without a table has its own colour again, even straight after a shaded draw.
    EXPECT_NE(DrawSquare(251, 0, 0.01f), plain12);
    const uint32_t* palette = GameCard().Tmu().Palette();
    EXPECT_EQ(palette[251] & 0xFFFFFF, gTexturePalette[251]);
    EXPECT_EQ(palette[252] & 0xFFFFFF, gTexturePalette[252]);
}

TEST_F(CardDraw, DistanceFadeIsWholeNearAndGoneFar) {
    const uint16_t plain = DrawSquare(200, 0, 1.0f / 1000);
    const uint16_t background = GameCard().PixelAt(plat::FrameBuffer::Back, 0, 0);
    // 16488 is the view distance of 17000 less 512, and the square is still whole there.
    EXPECT_EQ(DrawSquare(200, kPolyFar, 1.0f / 16488), plain);
    // Alpha 0: what the card's blend leaves of the background, within its rounding.
    const uint16_t gone = DrawSquare(200, kPolyFar, 1.0f / 17600);
    // The channels are compared apart because one step of red alone changes the packed value by
    // 2048.
    EXPECT_NEAR(gone >> 11, background >> 11, 1);
    EXPECT_NEAR((gone >> 5) & 63, (background >> 5) & 63, 1);
    EXPECT_NEAR(gone & 31, background & 31, 1);
}

// A see-through polygon that also fades with distance is tested against its texture's alpha, not the
// fade's: its see-through texels never show and its solid ones show whole, near, at the fade's start
// and past its end.
TEST_F(CardDraw, SeeThroughTexelsOfAFadingPolygonFollowTheTextureAtEveryDistance) {
    const uint16_t plain = DrawSquare(200, 0, 1.0f / 1000);
    const uint16_t background = GameCard().PixelAt(plat::FrameBuffer::Back, 0, 0);
    for (const float depth : {1000.0f, 16488.0f, 17000.0f, 17600.0f, 30000.0f}) {
        const Halves drawn = DrawHalfSeeThroughSquare(200, kPolyTransparent | kPolyFar, 1.0f / depth);
        // Equality is exact here, with no rounding allowance as in the test above: a see-through
        // texel must leave the pixel untouched, not blend to almost nothing.
        EXPECT_EQ(drawn.seeThrough, background) << "at depth " << depth;
        EXPECT_EQ(drawn.solid, plain) << "at depth " << depth;
    }
    // Without the fade the same test holds.
    const Halves near = DrawHalfSeeThroughSquare(200, kPolyTransparent, 1.0f / 1000);
    EXPECT_EQ(near.seeThrough, background);
    EXPECT_EQ(near.solid, plain);
}

TEST_F(CardDraw, SwapLeavesBothBuffersInTheFogColourAndDepthFarthest) {
    DrawSquare(200, 0, 0.01f);
    // Moves the first square to the front, so that both buffers hold a square at (40, 40) before
    // the swap under test.
    GameCard().Swap(false);
    DrawSquare(100, 0, 0.01f);
    GlideSwapBuffers();
    // The corner lies outside the squares, so it serves as the reference for the cleared colour.
    const uint16_t fog = GameCard().PixelAt(plat::FrameBuffer::Back, 0, 0);
    for (auto buffer : {plat::FrameBuffer::Front, plat::FrameBuffer::Back})
        EXPECT_EQ(GameCard().PixelAt(buffer, 40, 40), fog);
    EXPECT_EQ(GameCard().DepthAt(40, 40), 0xFFFF);
    EXPECT_EQ(GameCard().FogColor(), kFogColour);
}

TEST_F(CardDraw, OutlineColourOfATexturedPolygonIsItsFirstTexelOnEitherPath) {
    texels.assign(4, 77);
    record = TextureRecord{};
    record.info = plat::TexInfo{8, 8, 3, plat::TexFormat::P8, texels.data()};
    TextureImage onCard{1, 1, &record};
    const uint8_t own[1] = {33};
    TextureImage inMemory{1, 1, own};
    const int32_t saved = gGlideDrawing;
    // The flag decides how the image's data pointer is read: as a texture record when set, as
    // plain index bytes when 0.
    gGlideDrawing = 1;
    EXPECT_EQ(FirstTexelOf(&onCard), 77);
    // A 565 texel is a colour and not a palette index, so the answer falls back to 0.
    record.info.format = plat::TexFormat::Rgb565;
    EXPECT_EQ(FirstTexelOf(&onCard), 0);
    gGlideDrawing = 0;
    EXPECT_EQ(FirstTexelOf(&inMemory), 33);
    EXPECT_EQ(FirstTexelOf(nullptr), 0);
    gGlideDrawing = saved;
}

TEST(PendingSprites, KeptFarToNear) {
    // The third value is 1/z, so the smallest is the farthest: the depths are about 500, 1000 and
    // 333. Added in turn, the sprites exercise an empty list, a new head and a new tail.
    ScreenVertex v[3] = {{0, 0, 0.002f, 0}, {0, 0, 0.001f, 0}, {0, 0, 0.003f, 0}};
    ScreenVertex* lists[3][1] = {{&v[0]}, {&v[1]}, {&v[2]}};
    PolygonRecord sprites[3] = {};
    ClearPendingGlideSprites();
    for (int32_t i = 0; i < 3; ++i) {
        sprites[i].vertices = lists[i];
        AddPendingGlideSprite(&sprites[i]);
    }
    ASSERT_EQ(gPendingSprites, &sprites[1]);
    EXPECT_EQ(gPendingSprites->next, &sprites[0]);
    EXPECT_EQ(gPendingSprites->next->next, &sprites[2]);
    // The list points at this test's local records, so it must be emptied before they go out of
    // scope.
    ClearPendingGlideSprites();
    EXPECT_EQ(gPendingSprites, nullptr);
}

} // namespace
