// The screen as a whole: opening, swapping with contents kept, presenting, and direct frame buffer
// access for text and screenshots.

#include "VoodooTestKit.h"

namespace vtest {
namespace {

// Exercises the card as a screen. Drawing goes to the back buffer, Swap exchanges back and front,
// and LockFrame gives raw access to one of them until the matching UnlockFrame. The CardTest cases
// use the fixture's card, while the lifecycle and fog cases make their own because they need one
// that is not yet open.
const uint16_t kRed = Rgb565(255, 0, 0);
const uint16_t kGreen = Rgb565(0, 255, 0);

TEST_F(CardTest, SwapKeepsBothBuffersAndPresentsTheNewFront) {
    std::vector<std::pair<const uint16_t*, int>> shown;
    // Both swaps must reach the hook, whichever flag they pass, so two entries are expected below.
    card.SetPresentHook([&](const uint16_t* px, int stride) { shown.push_back({px, stride}); });

    Rect(0, 0, 10, 10, 255, 0, 0); // into buffer A
    card.Swap(false);
    Rect(0, 0, 10, 10, 0, 255, 0); // into buffer B
    EXPECT_EQ(Front(5, 5), kRed);
    card.Swap(true);
    EXPECT_EQ(Front(5, 5), kGreen);
    EXPECT_EQ(Back(5, 5), kRed) << "contents survive the swap";

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].first, card.Pixels(FrameBuffer::Front));
    EXPECT_EQ(shown[1].second, Voodoo3D::kStrideBytes);
    // This first pointer is read after the second swap, when its buffer is the back one again. It
    // still shows red because a swap keeps the contents.
    EXPECT_EQ(shown[0].first[5 * Voodoo3D::kStridePixels + 5], kRed);
    EXPECT_EQ(shown[1].first[5 * Voodoo3D::kStridePixels + 5], kGreen);
}

TEST_F(CardTest, ClearSwapClearLeavesBothBuffersCleared) {
    Rect(0, 0, 640, 480, 255, 0, 0);
    card.Swap(false);
    Rect(0, 0, 640, 480, 255, 0, 0);
    card.Clear(0xAF9471, 0, 0xFFFF);
    card.Swap(false);
    // The swap brought the other red buffer to the back, so it needs its own clear.
    card.Clear(0xAF9471, 0, 0xFFFF);
    const uint16_t fog = Rgb565(0x71, 0x94, 0xAF);
    EXPECT_EQ(CountBack(fog), 640 * 480);
    card.Swap(false);
    EXPECT_EQ(CountBack(fog), 640 * 480);
    EXPECT_EQ(card.DepthAt(320, 240), 0xFFFF);
}

TEST_F(CardTest, FrameWritesAreVisibleAndTheFrontReadsBack) {
    auto w = card.LockFrame(FrameBuffer::Back, FrameAccess::WriteOnly);
    ASSERT_TRUE(w.has_value());
    // Text writes at y * stride / 2 + x, bypassing depth, blend and the key.
    w->px[7 * (w->strideBytes / 2) + 3] = 0xF81F;
    w->px[479 * (w->strideBytes / 2) + 639] = 0xFFFF;
    EXPECT_TRUE(card.UnlockFrame(FrameBuffer::Back, FrameAccess::WriteOnly));
    EXPECT_EQ(Back(3, 7), 0xF81F);
    card.Swap(false);

    auto r = card.LockFrame(FrameBuffer::Front, FrameAccess::ReadOnly);
    ASSERT_TRUE(r.has_value());
    // Screenshots read rows as 32-bit words of two pixels, the left one in the low half.
    const int stride = r->strideBytes & ~3;
    const auto* row = reinterpret_cast<const uint8_t*>(r->px) + 479 * stride;
    // Word 319 of the row holds pixels 638 and 639. The white written at 639 lands in the high
    // half, and 638 stays 0.
    const uint32_t pair = uint32_t(row[4 * 319]) | (uint32_t(row[4 * 319 + 1]) << 8) |
                          (uint32_t(row[4 * 319 + 2]) << 16) | (uint32_t(row[4 * 319 + 3]) << 24);
    EXPECT_EQ(pair >> 16, 0xFFFFu);
    EXPECT_EQ(pair & 0xFFFF, 0u);
    EXPECT_TRUE(card.UnlockFrame(FrameBuffer::Front, FrameAccess::ReadOnly));
    EXPECT_FALSE(card.UnlockFrame(FrameBuffer::Front, FrameAccess::ReadOnly)) << "not locked";
}

TEST(CardLifecycle, RefusesWorkWithoutAnOpenScreen) {
    Voodoo3D card;
    EXPECT_FALSE(card.LockFrame(FrameBuffer::Back, FrameAccess::WriteOnly).has_value());
    VVertex a = V(0, 0), b = V(100, 0), c = V(0, 100);
    a.r = b.r = c.r = 255;
    card.DrawTriangle(a, b, c);
    card.Clear(0xFFFFFF, 0, 0);
    // Pixel 1, 1 lies inside the triangle and under the white clear, so 0 shows that both were
    // ignored.
    EXPECT_EQ(card.PixelAt(FrameBuffer::Back, 1, 1), 0);

    card.SetBoardPresent(false);
    EXPECT_FALSE(card.Open()) << "no board";
    card.SetBoardPresent(true);
    EXPECT_TRUE(card.Open());
    EXPECT_FALSE(card.Open()) << "already open";
    card.Close();
    EXPECT_FALSE(card.LockFrame(FrameBuffer::Front, FrameAccess::ReadOnly).has_value());
}

TEST(CardFog, TableIsStoredButNeverApplied) {
    // The table must start at 0, never fall, and reach 255 by entry 63. The card that stores it is
    // never opened.
    const auto table = Voodoo3D::MakeExp2FogTable(3.0e-5f);
    EXPECT_EQ(table[0], 0);
    for (size_t i = 1; i < table.size(); ++i) EXPECT_GE(table[i], table[i - 1]);
    EXPECT_EQ(table[63], 255);
    Voodoo3D card;
    card.SetFogTable(table);
    card.SetFogColor(0xAF9471);
    EXPECT_EQ(card.FogTable(), table);
    EXPECT_EQ(card.FogColor(), 0xAF9471u);
}

} // namespace
} // namespace vtest
