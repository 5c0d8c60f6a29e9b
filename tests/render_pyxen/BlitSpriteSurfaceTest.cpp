// The earlier build keeps a blit sprite's picture in an off-screen surface that does not blit index 254.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "display/TestSupport.h"
#include "frame/Display.h"
#include "platform/display2d/Display2D.h"
#include "platform/display2d/Surface8.h"
#include "render/ScreenSprites.h"

namespace {

// Loads a loose 8-bit bitmap from a temporary folder into a blit sprite and checks size, colour
// key and row order. The fixture sets up the folder first, then puts a display of its own in
// gDirectDraw for the length of the test.
class BlitSpriteSurfaceTest : public InTempFolder {
protected:
    void SetUp() override {
        InTempFolder::SetUp();
        m_display = plat::Display2D::Create();
        m_saved = gDirectDraw;
        gDirectDraw = m_display.get();
    }
    void TearDown() override {
        // The former display goes back while m_display is still alive, as members are destroyed
        // only after TearDown.
        gDirectDraw = m_saved;
        InTempFolder::TearDown();
    }
    std::unique_ptr<plat::Display2D> m_display;
    plat::Display2D* m_saved = nullptr;
};

TEST_F(BlitSpriteSurfaceTest, TheLooseBitmapGoesIntoAKeyedSurfaceTopRowFirst) {
    std::vector<uint8_t> bottomFirst(5 * 3);
    // The file's rows run bottom first, so row y from the top is stored at 2 - y. The value y * 16
    // + x tells each pixel's place.
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x) bottomFirst[(2 - y) * 5 + x] = static_cast<uint8_t>(y * 16 + x);
    plat::PaletteEntry palette[256] = {};
    WriteFile("data/icon.bmp", EncodeBmp8(5, 3, bottomFirst.data(), palette));
    BlitSprite sprite{3, 4, 0, 0, nullptr, nullptr, nullptr, nullptr};
    LoadNewSpriteDDBlitData(&sprite, "data\\icon.bmp");
    ASSERT_NE(sprite.surface, nullptr);
    EXPECT_EQ(sprite.width, 5);
    EXPECT_EQ(sprite.height, 3);
    EXPECT_TRUE(sprite.surface->HasColorKey());
    EXPECT_EQ(sprite.surface->ColorKeyLow(), 254);
    plat::Surface8::Locked locked;
    ASSERT_TRUE(sprite.surface->Lock(&locked));
    EXPECT_EQ(locked.px[0], 0);
    // The last pixel of the bottom row: 2 * 16 + 4 = 36. Rows are stepped by the pitch, which may
    // be wider than the 5 pixels.
    EXPECT_EQ(locked.px[2 * locked.pitch + 4], 36);
    sprite.surface->Unlock();
    // A missing file is reported and changes nothing.
    LoadNewSpriteDDBlitData(&sprite, "data\\missing.bmp");
    EXPECT_EQ(sprite.width, 5);
    FreeSpriteDDBlitData(&sprite);
    EXPECT_EQ(sprite.surface, nullptr);
}

} // namespace
