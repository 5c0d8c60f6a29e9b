#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CardImages.h"
#include "display/TestSupport.h"
#include "frame/AppState.h"
#include "frame/Bitmaps.h"
#include "frame/CardImageCopy.h"
#include "frame/Display.h"
#include "frame/GameHeap.h"
#include "frame/Picture.h"
#include "frame/ScreenFont.h"
#include "platform/process/DebugOutput.h"
#include "platform/window/Window.h"
#include "render/CardPictureCopy.h"
#include "render/FrameRender.h"
#include "render/Glide2D.h"
#include "render/GlideFrame.h"
#include "render/GlideOverlays.h"
#include "render/GlideServices.h"
#include "tank/CenterMessage.h"

namespace {

using card_images::kMagenta;

// The overlay pictures' own colours: index i is red 255 - i, green i, blue 40; 254 is magenta.
void OverlayColours(plat::PaletteEntry* palette) {
    for (int i = 0; i < 256; ++i)
        palette[i] = plat::PaletteEntry{static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i), 40, 0};
    palette[kMagenta] = plat::PaletteEntry{255, 0, 255, 0};
}

uint16_t OverlayColour565(uint8_t index) {
    plat::PaletteEntry p[256];
    OverlayColours(p);
    return static_cast<uint16_t>((p[index].red >> 3) << 11 | (p[index].green >> 2) << 5 | p[index].blue >> 3);
}

uint16_t Fog565() {
    return static_cast<uint16_t>((0x71 >> 3) << 11 | (0x94 >> 2) << 5 | 0xAF >> 3);
}

// A frame picture, top row first: a border of index 30 + row / 40 round a magenta window.
std::vector<uint8_t> FramePicture() {
    std::vector<uint8_t> px(640 * 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool window = x >= 100 && x < 540 && y >= 60 && y < 380;
            px[y * 640 + x] = window ? kMagenta : static_cast<uint8_t>(30 + y / 40 + (x % 3));
        }
    return px;
}

// As the writer lays a BMP out: bottom row first.
std::vector<uint8_t> Bmp(int32_t width, int32_t height, const std::vector<uint8_t>& topFirst) {
    std::vector<uint8_t> rows(topFirst.size());
    for (int32_t y = 0; y < height; ++y)
        std::copy_n(&topFirst[static_cast<size_t>(y) * width], width,
                    &rows[static_cast<size_t>(height - 1 - y) * width]);
    plat::PaletteEntry palette[256];
    OverlayColours(palette);
    return EncodeBmp8(width, height, rows.data(), palette);
}

class GlideOverlaysTest : public card_images::CardImageTest {
protected:
    void SetUp() override {
        CardImageTest::SetUp();
        m_folder.SetUpFolder();
    }
    void TearDown() override {
        FreeGlideHudBitmaps();
        FreeGlideMapBitmaps();
        m_folder.TearDownFolder();
        CardImageTest::TearDown();
    }
    void UsePictures(const std::vector<uint8_t>& hud, const std::vector<uint8_t>& citadel,
                     const std::vector<uint8_t>& map) {
        PackWriter pack;
        if (!hud.empty()) pack.Add("data\\hud3dfx.bmp", hud);
        if (!citadel.empty()) pack.Add("data\\cith3dfx.bmp", citadel);
        if (!map.empty()) pack.Add("data\\ohm3dfx.bmp", map);
        ASSERT_TRUE(pack.Write("halvoren.cln"));
        OpenResourcePackAt("halvoren.cln");
    }
    static uint16_t Front(int32_t x, int32_t y) { return GameCard().PixelAt(plat::FrameBuffer::Front, x, y); }

    struct Folder : InTempFolder {
        void SetUpFolder() { SetUp(); }
        void TearDownFolder() { TearDown(); }
        void TestBody() override {}
    } m_folder;
};

TEST_F(GlideOverlaysTest, PicturesLoadTurnedUprightWithTheirOwnPalette) {
    const std::vector<uint8_t> frame = FramePicture();
    UsePictures(Bmp(640, 480, frame), Bmp(640, 480, frame), Bmp(640, 480, frame));
    ASSERT_EQ(LoadGlideHudBitmaps(), 1);
    ASSERT_EQ(LoadGlideMapBitmap(), 1);
    for (const uint8_t* pixels : {gHudOverlayPixels, gCitadelOverlayPixels, gMapOverlayPixels}) {
        ASSERT_NE(pixels, nullptr);
        EXPECT_TRUE(std::equal(frame.begin(), frame.end(), pixels));
    }
    EXPECT_EQ(gOverlayPalette[3], (252u << 16) | (3u << 8) | 40u);
    FreeGlideHudBitmaps();
    FreeGlideMapBitmaps();
    EXPECT_EQ(gHudOverlayPixels, nullptr);
    EXPECT_EQ(gCitadelOverlayPixels, nullptr);
    EXPECT_EQ(gMapOverlayPixels, nullptr);
}

TEST_F(GlideOverlaysTest, APictureNotOf640By480IsRefusedAndItsScreenIsOnlyCleared) {
    const std::vector<uint8_t> frame = FramePicture();
    UsePictures(Bmp(640, 480, frame), Bmp(320, 240, std::vector<uint8_t>(320 * 240, 5)),
                Bmp(640, 479, std::vector<uint8_t>(640 * 479, 5)));
    static std::vector<std::string> said;
    plat::SetDebugOutputSink([](const char* text) { said.push_back(text); });
    EXPECT_EQ(LoadGlideHudBitmaps(), 0); // the citadel picture is refused; the HUD's stays
    EXPECT_NE(gHudOverlayPixels, nullptr);
    EXPECT_EQ(gCitadelOverlayPixels, nullptr);
    EXPECT_EQ(LoadGlideMapBitmap(), 0);
    EXPECT_EQ(gMapOverlayPixels, nullptr);
    // Each refusal is said, naming the picture; so is a picture of bytes that are no bitmap.
    std::vector<uint8_t> noise(2000);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 37 + 11);
    UsePictures(noise, {}, {});
    EXPECT_EQ(LoadGlideHudBitmaps(), 0);
    EXPECT_EQ(gHudOverlayPixels, nullptr);
    plat::SetDebugOutputSink(nullptr);
    const std::vector<std::string> expected = {
        "Picture data\\cith3dfx.bmp is 320 x 240 where its screen is 640 x 480: the screen is only cleared\n",
        "Picture data\\ohm3dfx.bmp is 640 x 479 where its screen is 640 x 480: the screen is only cleared\n",
        "Picture data\\hud3dfx.bmp does not read as an 8-bit bitmap: its screen is only cleared\n"};
    EXPECT_EQ(said, expected);
    UsePictures(Bmp(640, 480, frame), Bmp(320, 240, std::vector<uint8_t>(320 * 240, 5)),
                Bmp(640, 479, std::vector<uint8_t>(640 * 479, 5)));
    ASSERT_EQ(LoadGlideHudBitmaps(), 0);
    GameCard().Clear(0x00FF00, 0, 0x1234);
    GameCard().Swap(false);
    GameCard().Clear(0x00FF00, 0, 0x1234);
    GlideShowCitadelScreen();
    for (auto [x, y] : {std::pair{0, 0}, {320, 240}, {639, 479}}) {
        EXPECT_EQ(At(x, y), Fog565());
        EXPECT_EQ(Front(x, y), Fog565());
        EXPECT_EQ(DepthAt(x, y), 0xFFFF);
    }
    // Nothing to read from: nothing is drawn.
    RestoreOverlayRect(nullptr);
    EXPECT_EQ(At(100, 100), Fog565());
}

TEST_F(GlideOverlaysTest, TheShownPictureFillsBothBuffersInFrontAndLetsTheViewShowOnlyInItsWindow) {
    const std::vector<uint8_t> frame = FramePicture();
    UsePictures(Bmp(640, 480, frame), Bmp(640, 480, frame), {});
    ASSERT_EQ(LoadGlideHudBitmaps(), 1);
    GlideShowOverlayScreen();
    for (auto [x, y] : {std::pair{0, 0}, {99, 200}, {540, 379}, {639, 479}, {320, 380}}) {
        EXPECT_EQ(At(x, y), OverlayColour565(frame[y * 640 + x])) << x << "," << y;
        EXPECT_EQ(Front(x, y), OverlayColour565(frame[y * 640 + x])) << x << "," << y;
    }
    EXPECT_EQ(At(300, 200), Fog565());
    EXPECT_EQ(Front(300, 200), Fog565());
    // The game palette is back for the view.
    EXPECT_EQ(GameCard().Tmu().Palette()[7] & 0xFFFFFF, gTexturePalette[7]);
    // A frame of the view: cleared where the picture lets it, then a polygon over the whole screen.
    SetViewProjection(&gViewWindow, 320, 240, 640, 480, 0, 480, 0, 640);
    ClearGlideView(1);
    GlideFillRectDepth(0, 0, 639, 479, 77, 0.05f);
    EXPECT_EQ(At(300, 200), Palette565(77));
    EXPECT_EQ(At(100, 60), Palette565(77));
    EXPECT_EQ(At(99, 60), OverlayColour565(frame[60 * 640 + 99]));
    EXPECT_EQ(At(10, 10), OverlayColour565(frame[10 * 640 + 10]));
    EXPECT_EQ(At(600, 470), OverlayColour565(frame[470 * 640 + 600]));
}

// The network's wait texts, each a boxed text in a frame of its own, come before the mission's first
// frame has set its view: each replaces the one before, in either buffer, and the picture stays.
TEST_F(GlideOverlaysTest, EachBoxedWaitTextReplacesTheOneBefore) {
    const std::vector<uint8_t> frame = FramePicture();
    UsePictures(Bmp(640, 480, frame), Bmp(640, 480, frame), {});
    ASSERT_EQ(LoadGlideHudBitmaps(), 1);
    BuildGlyphMap();
    SetCardTextDrawer(DrawCardText);
    const int32_t saved[] = {gGlideDrawing, gFrameDrawn, gScreenWidth, gScreenHeight};
    const ViewWindow savedView = gViewWindow;
    gGlideDrawing = 1, gFrameDrawn = 0, gScreenWidth = 640, gScreenHeight = 480;
    gViewWindow = ViewWindow{}; // no frame of this mission yet
    auto shown = [] {
        std::vector<uint16_t> px;
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x) px.push_back(Front(x, y));
        return px;
    };
    const char* const last = "Waiting to negotiate clock synch with clients.\nHit \"esc\" to exit";
    GlideShowOverlayScreen();
    DrawBoxedMessageNow(last);
    const std::vector<uint16_t> alone = shown();

    GlideShowOverlayScreen();
    for (const char* heard : {"0", "1", "2"})
        DrawBoxedMessageNow((std::string("Waiting for clients to be ready\nHeard from ") + heard +
                             " out of 3\nPress \"esc\" to quit")
                                .c_str());
    DrawBoxedMessageNow(last);
    const std::vector<uint16_t> after = shown();
    EXPECT_EQ(std::count(after.begin(), after.end(), Palette565(246)),
              std::count(alone.begin(), alone.end(), Palette565(246)));
    EXPECT_TRUE(after == alone) << "the screen shows more than the last text on the picture";

    gGlideDrawing = saved[0], gFrameDrawn = saved[1], gScreenWidth = saved[2], gScreenHeight = saved[3];
    gViewWindow = savedView;
}

TEST_F(GlideOverlaysTest, TheSquareUnderTheCursorOfTwoFramesBeforeIsRestoredClippedToTheScreen) {
    std::vector<uint8_t> frame = FramePicture();
    UsePictures(Bmp(640, 480, frame), Bmp(640, 480, frame), {});
    ASSERT_EQ(LoadGlideHudBitmaps(), 1);
    GlideShowOverlayScreen();
    GlideFillRectDepth(0, 0, 639, 479, 77, 1.0f); // a cursor and more drawn over everything
    SetOverlayDirtyRect(2, 478);                  // frame 1, buffer 0
    SetOverlayDirtyRect(300, 300);                // frame 2, buffer 1
    // The HUD restores with the picture's palette on the card.
    GameCard().Tmu().DownloadPalette(0, 255, reinterpret_cast<const uint8_t*>(gOverlayPalette));
    RestoreOverlayRect(gHudOverlayPixels); // frame 3 draws into buffer 0 again
    for (int32_t y = 470; y < 480; ++y)
        for (int32_t x = 0; x < 10; ++x) {
            const bool inside = x <= 6 && y >= 473;
            ASSERT_EQ(At(x, y), inside ? OverlayColour565(frame[y * 640 + x]) : Palette565(77))
                << x << "," << y;
        }
    EXPECT_EQ(At(300, 300), Palette565(77));
    SetOverlayDirtyRect(639, 0);             // frame 3
    RestoreOverlayRect(gHudOverlayPixels);   // frame 4: the point of frame 2, in the window
    EXPECT_EQ(At(295, 295), Palette565(77)); // the picture's window is left alone
    EXPECT_EQ(At(304, 384), Palette565(77));
    SetOverlayDirtyRect(300, 382);         // frame 4
    RestoreOverlayRect(gHudOverlayPixels); // frame 5: the point of frame 3
    EXPECT_EQ(At(634, 0), OverlayColour565(frame[634]));
    EXPECT_EQ(At(633, 0), Palette565(77));
    SetOverlayDirtyRect(0, 0);
    RestoreOverlayRect(gHudOverlayPixels); // frame 6: the point of frame 4
    EXPECT_EQ(At(295, 380), OverlayColour565(frame[380 * 640 + 295]));
    EXPECT_EQ(At(304, 386), OverlayColour565(frame[386 * 640 + 304]));
    EXPECT_EQ(At(300, 379), Palette565(77)); // inside the window
    EXPECT_EQ(At(305, 382), Palette565(77));
    // The restored pixels are as near as the picture's.
    EXPECT_EQ(DepthAt(0, 479), DepthAt(0, 0));
}

TEST_F(GlideOverlaysTest, TheMapScreenRestoresRoundItsStartingPointForTwoFrames) {
    const std::vector<uint8_t> frame = FramePicture();
    UsePictures({}, {}, Bmp(640, 480, frame));
    ASSERT_EQ(LoadGlideMapBitmap(), 1);
    SetOverlayDirtyRect(500, 20);
    GlideShowMapScreen();
    for (int32_t frameNumber = 0; frameNumber < 2; ++frameNumber) {
        GlideFillRectDepth(0, 0, 639, 479, 77, 1.0f);
        RestoreOverlayRect(gMapOverlayPixels);
        EXPECT_EQ(At(95, 95), Palette565(frame[95 * 640 + 95])); // the game palette's colours
        EXPECT_EQ(At(99, 104), Palette565(frame[104 * 640 + 99]));
        EXPECT_EQ(At(104, 104), Palette565(77)); // the picture's window is left alone
        EXPECT_EQ(At(500, 20), Palette565(77));
        SetOverlayDirtyRect(400, 400);
    }
}

// A pause screen's picture goes through the card as near as the HUD's picture, so it shows whole over
// the picture's lower border, and the pointer in front of both; the square round the pointer comes back
// from the picture two frames later, and showing the screen again takes away what a pause screen left.
TEST_F(GlideOverlaysTest, APauseScreenShowsWholeOverTheHudWithThePointerInFrontOfIt) {
    const std::vector<uint8_t> frame = FramePicture();
    UsePictures(Bmp(640, 480, frame), Bmp(640, 480, frame), {});
    ASSERT_EQ(LoadGlideHudBitmaps(), 1);
    const int32_t saved[] = {gScreenWidth, gScreenHeight};
    gScreenWidth = 640, gScreenHeight = 480;
    GlideShowOverlayScreen();
    // Across the picture's window and its border below (y 380 on), as the volume screen's BACK button.
    const ScreenBox place{220, 330, 420, 430};
    std::vector<uint8_t> screen(200 * 100, 77);
    InstallCardPictureCopy();
    ASSERT_TRUE(GetCardImageCopy()(ScreenBox{0, 0, 200, 100}, place, CardImage{200, 100, screen.data()},
                                   kCardDepth, false));
    RemoveCardPictureCopy();
    for (int32_t y = place.top; y < place.bottom; ++y)
        for (int32_t x = place.left; x < place.right; ++x)
            ASSERT_EQ(At(x, y), Palette565(77)) << x << "," << y;

    // The pointer over the screen where it lies over the border, then over the bare border.
    auto pointerAt = [](int32_t x, int32_t y) {
        plat::GameWindow().SetCursorPos(x, y);
        DrawCursorCross();
    };
    pointerAt(300, 400);
    for (int32_t d = -5; d < 4; ++d) {
        EXPECT_EQ(At(300 + d, 400), Palette565(169)) << d;
        EXPECT_EQ(At(300, 400 + d), Palette565(169)) << d;
    }
    EXPECT_EQ(At(295, 395), Palette565(77));
    EXPECT_EQ(At(304, 400), Palette565(77));
    pointerAt(100, 450); // frame 2, the other buffer
    EXPECT_EQ(At(100, 450), Palette565(169));
    // Frame 3 draws into the first buffer again: the HUD restores round the pointer of frame 1.
    GameCard().Tmu().DownloadPalette(0, 255, reinterpret_cast<const uint8_t*>(gOverlayPalette));
    RestoreOverlayRect(gHudOverlayPixels);
    EXPECT_EQ(At(300, 400), OverlayColour565(frame[400 * 640 + 300]));
    EXPECT_EQ(At(296, 400), OverlayColour565(frame[400 * 640 + 296]));
    GameCard().Tmu().DownloadPalette(0, 255, reinterpret_cast<const uint8_t*>(gTexturePalette));

    // The screen gone, the picture is whole again in both buffers; after the HUD is left, nothing is.
    ShowOverlayScreenAgain();
    for (int32_t y = place.top; y < place.bottom; ++y)
        for (int32_t x = place.left; x < place.right; ++x) {
            const uint8_t index = frame[y * 640 + x];
            const uint16_t expected = index == kMagenta ? Fog565() : OverlayColour565(index);
            ASSERT_EQ(At(x, y), expected) << x << "," << y;
            ASSERT_EQ(Front(x, y), expected) << x << "," << y;
        }
    GlideSwapBuffers();
    ShowOverlayScreenAgain();
    EXPECT_EQ(At(300, 400), Fog565());
    EXPECT_EQ(Front(300, 400), Fog565());
    gScreenWidth = saved[0], gScreenHeight = saved[1];
}

// A map image whose every pixel tells its column (low 8 bits) and row (bit 0 of the next).
class OverlayMapTest : public GlideOverlaysTest {
protected:
    void WriteMap(int32_t width, int32_t height) {
        std::vector<uint8_t> px(static_cast<size_t>(width) * height);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                px[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(x ^ y);
        plat::PaletteEntry palette[256] = {};
        ASSERT_EQ(WriteTga8WithPalette(width, height, px.data(), "map.tga", palette), 1);
        m_source = px;
    }
    uint8_t Source(int32_t x, int32_t y) const { return m_source[static_cast<size_t>(y) * 256 + x]; }
    std::vector<uint8_t> m_source;
};

TEST_F(OverlayMapTest, WithFogOfWarTheShownMapStartsHiddenAndTheScaledMapIsKept) {
    WriteMap(256, 256);
    const int32_t window[4] = {26, 33, 226, 133}; // 200 x 100
    AllocGlideOverlayTextures("map.tga", window, 1);
    ASSERT_NE(gGohScreenTexture.texBits, nullptr);
    ASSERT_NE(gOHMMapDataTexture.texBits, nullptr);
    EXPECT_EQ(gGohScreenTexture.width, 200);
    EXPECT_EQ(gGohScreenTexture.height, 100);
    EXPECT_EQ(gOverheadMapSourceWidth, 256);
    for (int32_t i = 0; i < 200 * 100; ++i) ASSERT_EQ(gGohScreenTexture.texBits[i], 0) << i;
    const uint8_t* map = gOHMMapDataTexture.texBits;
    EXPECT_EQ(map[99 * 200 + 199], Source(254, 0));  // the last row reads source row 0
    EXPECT_EQ(map[0 * 200 + 199], Source(254, 253)); // the first row source row 253
    EXPECT_EQ(map[0 * 200 + 0], Source(0, 253));
    EXPECT_EQ(map[50 * 200 + 100], Source(128, 125)); // row 49 from the bottom: trunc(49 x 2.56)
}

TEST_F(OverlayMapTest, WithoutFogTheMapIsShownAtOnceAndBadInputChangesNothing) {
    WriteMap(256, 256);
    const int32_t window[4] = {0, 0, 200, 100};
    AllocGlideOverlayTextures("map.tga", window, 0);
    ASSERT_NE(gGohScreenTexture.texBits, nullptr);
    EXPECT_EQ(gOHMMapDataTexture.texBits, nullptr);
    EXPECT_EQ(gGohScreenTexture.texBits[99 * 200 + 199], Source(254, 0));
    uint8_t* const shown = gGohScreenTexture.texBits;
    const int32_t empty[4] = {10, 10, 10, 50};
    AllocGlideOverlayTextures("map.tga", empty, 0);
    AllocGlideOverlayTextures("missing.tga", window, 1);
    EXPECT_EQ(gGohScreenTexture.texBits, shown);
    EXPECT_EQ(gOHMMapDataTexture.texBits, nullptr);
    FreeGlideMapBitmaps();
    EXPECT_EQ(gGohScreenTexture.texBits, nullptr);
    EXPECT_EQ(gGohScreenTexture.width, 0);
}

} // namespace
