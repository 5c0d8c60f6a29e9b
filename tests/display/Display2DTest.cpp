/*
 * Tests the drawing layer below the window code, where surfaces hold one palette index per pixel
 * and the presenter turns them into 32-bit frames with alpha in the top byte. The surface tests
 * check fills, copies, key ranges and loss by reading single pixels. The display and presenter
 * tests follow a frame from the back buffer through a flip or a card swap to LastFrame. The state
 * test in between covers clipping, options, cursor, sky and scratch buffer, which live in globals
 * and therefore depend on the order of the calls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/display2d/Display2D.h"
#include "platform/present/CardScreen.h"
#include "platform/present/Presenter.h"
#include "platform/voodoo/Voodoo3D.h"

using plat::BlitFx;
using plat::BlitResult;
using plat::Rect;
using plat::Surface8;

TEST(Surface8Test, RectanglesLeavingTheSurfaceAreRefused) {
    Surface8 dst(8, 4), src(4, 4);
    struct Case {
        Rect d;
        BlitResult expected;
    };
    // Right and bottom edges are exclusive, so 8 and 4 are still allowed on a surface of 8 by 4. A
    // rectangle reaching one pixel further is refused whole and not trimmed, and so is one without
    // width.
    const Case cases[] = {
        {{0, 0, 4, 4}, BlitResult::Ok},          {{4, 0, 8, 4}, BlitResult::Ok},
        {{5, 0, 9, 4}, BlitResult::InvalidRect}, {{-1, 0, 3, 4}, BlitResult::InvalidRect},
        {{0, 1, 4, 5}, BlitResult::InvalidRect}, {{2, 2, 2, 3}, BlitResult::InvalidRect},
    };
    for (const Case& c : cases) EXPECT_EQ(dst.Blit(&c.d, src, nullptr), c.expected);
    // The source is 4 wide, so placed at 6 it would reach column 10 of 8.
    EXPECT_EQ(dst.BlitFast(6, 0, src, nullptr, false), BlitResult::InvalidRect);
    Rect fill{0, 0, 9, 1};
    EXPECT_EQ(dst.Fill(&fill, 3), BlitResult::InvalidRect);
}

TEST(Surface8Test, ColourKeyMirrorAndStretch) {
    Surface8 src(2, 2), dst(4, 4);
    // 1 2 / 3 0
    src.Pixels()[0] = 1;
    src.Pixels()[1] = 2;
    // The second row is reached through the pitch, which need not equal the width.
    src.Pixels()[src.Pitch()] = 3;
    src.Pixels()[src.Pitch() + 1] = 0;
    dst.Fill(nullptr, 9);
    // The range runs from 0 to 0, so only index 0 is see-through, and only for copies that ask for
    // the key.
    src.SetColorKey(0, 0);
    Rect d{0, 0, 2, 2};
    BlitFx keyed;
    keyed.srcKey = true;
    ASSERT_EQ(dst.Blit(&d, src, nullptr, keyed), BlitResult::Ok);
    EXPECT_EQ(dst.At(1, 1), 9); // keyed pixel left alone
    EXPECT_EQ(dst.At(0, 1), 3);

    BlitFx mirror;
    // Turned both ways, 1 2 / 3 0 becomes 0 3 / 2 1. The 0 is copied this time, because srcKey is
    // not set.
    mirror.mirrorLR = mirror.mirrorUD = true;
    ASSERT_EQ(dst.Blit(&d, src, nullptr, mirror), BlitResult::Ok);
    EXPECT_EQ(dst.At(0, 0), 0);
    EXPECT_EQ(dst.At(1, 0), 3);
    EXPECT_EQ(dst.At(1, 1), 1);

    // Doubling the size makes each source pixel a block of 2 by 2, so (1, 1) still shows 1 while
    // (2, 1) shows 2.
    Rect whole{0, 0, 4, 4};
    ASSERT_EQ(dst.Blit(&whole, src, nullptr), BlitResult::Ok);
    EXPECT_EQ(dst.At(1, 1), 1);
    EXPECT_EQ(dst.At(2, 1), 2);
    EXPECT_EQ(dst.At(3, 3), 0);
    EXPECT_EQ(dst.At(0, 2), 3);
}

// Unscaled copies take their rows whole: every pixel as a plain per-pixel model says, with and
// without a key range, within one surface too, from a padded source into a sub-rectangle.
TEST(Surface8Test, UnscaledCopiesMatchAPixelByPixelModel) {
    Surface8 src(37, 11, 5);
    for (int32_t y = 0; y < 11; ++y)
        for (int32_t x = 0; x < 37; ++x)
            src.Pixels()[y * src.Pitch() + x] = static_cast<uint8_t>((x * 7 + y * 13) % 23);
    for (bool key : {false, true}) {
        for (bool same : {false, true}) {
            Surface8 dst(40, 20);
            // The target holds 100 to 149 and the source 0 to 22, so a pixel copied or left alone
            // by mistake shows up at once.
            for (int32_t i = 0; i < 40 * 20; ++i) dst.Pixels()[i] = static_cast<uint8_t>(100 + i % 50);
            Surface8& from = same ? dst : src;
            from.SetColorKey(3, 6);
            // Both snapshots are taken before the copy. Within one surface, the source rows 1 to 9
            // and the target rows 7 to 15 overlap, and the result must be as if the source had
            // been read completely first.
            const std::vector<uint8_t> before(dst.Pixels(), dst.Pixels() + dst.Pitch() * 20);
            const std::vector<uint8_t> source(from.Pixels(), from.Pixels() + from.Pitch() * from.Height());
            const Rect s{2, 1, 30, 10};
            ASSERT_EQ(dst.BlitFast(5, 7, from, &s, key), BlitResult::Ok);
            for (int32_t y = 0; y < 20; ++y)
                for (int32_t x = 0; x < 40; ++x) {
                    uint8_t want = before[y * dst.Pitch() + x];
                    // Maps a target pixel back to its source: (5, 7) comes from (2, 1). The block
                    // is 30 - 2 = 28 wide and 10 - 1 = 9 high.
                    const int32_t sx = x - 5 + s.left, sy = y - 7 + s.top;
                    if (x >= 5 && x < 5 + 28 && y >= 7 && y < 7 + 9) {
                        const uint8_t v = source[sy * from.Pitch() + sx];
                        // Both ends of the key range count, so 3, 4, 5 and 6 leave the target as
                        // it was.
                        if (!key || v < 3 || v > 6) want = v;
                    }
                    ASSERT_EQ(dst.At(x, y), want) << key << same << " " << x << "," << y;
                }
        }
    }
}

TEST(Surface8Test, LostSurfacesRefuseUntilRestored) {
    Surface8 s(4, 4), other(4, 4);
    s.Fill(nullptr, 5);
    s.Lose();
    EXPECT_TRUE(s.IsLost());
    Surface8::Locked locked;
    EXPECT_FALSE(s.Lock(&locked));
    EXPECT_EQ(s.Fill(nullptr, 1), BlitResult::Lost);
    // A lost source stops the copy even though the target is intact.
    EXPECT_EQ(other.Blit(nullptr, s, nullptr), BlitResult::Lost);
    EXPECT_TRUE(s.Restore());
    EXPECT_EQ(s.At(0, 0), 0); // contents gone: the owner redraws
    EXPECT_TRUE(s.Lock(&locked));
    EXPECT_EQ(locked.pitch, 4);
    s.Unlock();
}

TEST(Display2DTest, FlipShowsTheBackBufferAndAPaletteChangeRecoloursWithoutRedraw) {
    // Created before the display, so it is destroyed after it. The display is only given a bare
    // pointer.
    auto presenter = plat::Presenter::MakeHeadless();
    auto display = plat::Display2D::Create();
    ASSERT_TRUE(display->SetCooperativeLevel(plat::Display2D::kExclusive));
    ASSERT_TRUE(display->SetMode(640, 480, 8));
    EXPECT_FALSE(display->SetMode(640, 480, 16));
    ASSERT_TRUE(display->CreateFlipChain(1));
    display->SetPresenter(presenter.get());
    plat::PaletteEntry entries[256] = {};
    entries[7] = {10, 20, 30, 0};
    auto palette = display->CreatePalette(entries);
    display->Primary()->SetPalette(palette.get());

    display->Back()->Fill(nullptr, 7);
    ASSERT_TRUE(display->Flip());
    ASSERT_EQ(presenter->PresentCount(), 1u);
    // Entry 7 is 10, 20, 30, which is 0A, 14, 1E in hexadecimal, behind an opaque alpha of FF.
    EXPECT_EQ(presenter->LastFrame()[0], 0xFF0A141Eu);
    EXPECT_EQ(display->Back()->At(0, 0), 0); // the old front is now the back

    display->Present();
    EXPECT_EQ(presenter->PresentCount(), 1u); // nothing changed, nothing shown
    plat::PaletteEntry red{255, 0, 0, 0};
    // Nothing is drawn here. The changed palette alone must make the next Present show a frame, in
    // which even the last pixel is red.
    palette->Set(7, 1, &red);
    display->Present();
    EXPECT_EQ(presenter->PresentCount(), 2u);
    EXPECT_EQ(presenter->LastFrame()[640 * 480 - 1], 0xFFFF0000u);

    // The forced failure is used up by one Create, and the one after it works again.
    plat::Display2D::FailNextCreate(true);
    EXPECT_EQ(plat::Display2D::Create(), nullptr);
    EXPECT_NE(plat::Display2D::Create(), nullptr);
}

#include "frame/Display.h"
#include "platform/window/Window.h"
#include "render/SkyLayer.h"

TEST(DisplayStateTest, ClipRectOptionsAndCursor) {
    gScreenWidth = 640;
    gScreenHeight = 480;
    SetClipRect(-10, -10, 700, 500);
    EXPECT_EQ(gClipLeft, 0);
    EXPECT_EQ(gClipTop, 0);
    EXPECT_EQ(gClipRight, 640);
    EXPECT_EQ(gClipBottom, 480);

    // Option 1 is the view scale in percent, held between 10 and 100: 5 gives a scale of 0.1, and
    // 250 gives 1.0 and reads back as 100.
    SetGameOption(1, 5);
    EXPECT_EQ(gViewScale, 0.1f);
    SetGameOption(1, 250);
    EXPECT_EQ(gViewScale, 1.0f);
    EXPECT_EQ(GetGameOption(1), 100);
    SetGameOption(1, 60);
    EXPECT_EQ(GetGameOption(1), 60);
    EXPECT_EQ(GetGameOption(12), 0);
    SetGameOption(12, 5); // ignored
    ResetGameOptions();
    EXPECT_EQ(GetGameOption(4), 16000);

    // The cursor limits are widened first, so that a position outside the view can be set. The
    // view position must then be held to 0 to 639 across and not go below 0 down.
    plat::CursorRect wide{-100, -100, 2000, 2000};
    plat::GameWindow().ClipCursor(&wide);
    plat::GameWindow().SetCursorPos(700, -3);
    CursorPoint p;
    GetCursorPosInView(&p);
    EXPECT_EQ(p.x, 639);
    EXPECT_EQ(p.y, 0);
    plat::GameWindow().ClipCursor(nullptr);

    gCloudOffset = 0.0f;
    int frames = 0;
    // Stops just short of 256, so that the two draws after the loop carry the offset over the
    // edge. More than 2500 frames for this distance means an average step of about a tenth at
    // most.
    while (gCloudOffset >= 0.0f && gCloudOffset < 255.95f) {
        DrawSkyLayer();
        ++frames;
    }
    DrawSkyLayer();
    DrawSkyLayer();
    EXPECT_LT(gCloudOffset, 1.0f); // wrapped once past 256
    EXPECT_GT(frames, 2500);

    EXPECT_EQ(CreateScratchBuffer(64, 32), 1);
    EXPECT_NE(GetScratchBuffer(), nullptr);
    FreeScratchBuffer();
    EXPECT_EQ(GetScratchBuffer(), nullptr);
    // A negative size is refused with 0.
    EXPECT_EQ(CreateScratchBuffer(-1, 5), 0);
}

TEST(PresenterTest, ThreeDFramesWidenTheirChannels) {
    auto presenter = plat::Presenter::MakeHeadless();
    const uint16_t pixels[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF}; // stride of two pixels, one used per row
    // The stride is given in bytes, so 4 skips the second pixel of each row. The frame is then
    // made of the first and third values, pure red and pure blue, whose full 5 bits widen to FF.
    presenter->Show3D(pixels, 1, 2, 4);
    ASSERT_EQ(presenter->LastFrame().size(), 2u);
    EXPECT_EQ(presenter->LastFrame()[0], 0xFFFF0000u);
    EXPECT_EQ(presenter->LastFrame()[1], 0xFF0000FFu);
    EXPECT_EQ(presenter->FrameHeight(), 2);
}

// The card's swap reaches the game window: the shown frame is the new front buffer, not the back.
TEST(PresenterTest, CardSwapsShowTheFrontBuffer) {
    plat::Presenter::Install(plat::Presenter::MakeHeadless());
    plat::Voodoo3D card;
    ASSERT_TRUE(card.Open());
    // From here on each swap of the card is passed to the installed presenter, so the count is
    // taken after this call.
    plat::ShowCardFramesOnScreen(card);
    const uint32_t before = plat::Presenter::Current()->PresentCount();
    card.Clear(0x0000FF, 0, 0); // red, in the window's colour word
    card.Swap(false);
    card.Clear(0xFF0000, 0, 0); // blue into the new back buffer: not shown yet
    // One swap gives one frame. The second Clear adds none and must not alter the red frame
    // already shown.
    EXPECT_EQ(plat::Presenter::Current()->PresentCount(), before + 1);
    ASSERT_EQ(plat::Presenter::Current()->FrameWidth(), 640);
    EXPECT_EQ(plat::Presenter::Current()->LastFrame()[0], 0xFFFF0000u);
    EXPECT_EQ(plat::Presenter::Current()->LastFrame()[640 * 480 - 1], 0xFFFF0000u);
    plat::Presenter::Install(nullptr);
}
