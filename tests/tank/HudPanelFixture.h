#pragma once
// The input fixture with the 3D card open, as a mission draws the HUD: a known palette, a cleared
// back buffer and the text going to the card. The panels and the power screen draw into it.
#include "CardHash.h"
#include "InputFixture.h"
#include "frame/Display.h"
#include "frame/ScreenFont.h"
#include "render/GlideStart.h"
#include "render/TexturePalette.h"
#include "tank/Hud.h"
#include "tank/HudLayout.h"
#include "tank/PointerPosition.h"
#include "tank/ScreenLayout.h"

class HudPanelTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        ASSERT_EQ(InitGlide(), 1);
        ASSERT_EQ(OpenGlideWindow(), 1);
        GameCard().SetDither(false);
        for (uint32_t i = 0; i < 256; ++i) gTexturePalette[i] = (i * 0x9E3779u) & 0x00FFFFFFu;
        gGlideDrawing = 1;
        BuildGlyphMap();
        SetClipRect(0, 0, 640, 480);
        SetTextWindow(0, 0, 640, 480);
        ClearBack();
    }
    void TearDown() override {
        gGlideDrawing = 0;
        SetClipRect(0, 0, 640, 480);
        EXPECT_EQ(ShutdownGlide(), 1);
        InputTest::TearDown();
    }
    // Colour and depth: the clear reaches the depth buffer only with its mask on, which the last
    // drawing (a front dot, say) may have left off.
    static void ClearBack() {
        GameCard().SetDepthMask(true);
        GameCard().Clear(0, 0, 0xFFFF);
    }
    static uint16_t Back(int32_t x, int32_t y) { return GameCard().PixelAt(plat::FrameBuffer::Back, x, y); }
    static uint64_t BackHash() { return CardBufferHash(plat::FrameBuffer::Back); }
    // Pixels of the back buffer in a rectangle that are not the cleared black.
    static int32_t InkIn(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        int32_t ink = 0;
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) ink += Back(x, y) != 0;
        return ink;
    }
    void SetAllLevels(int32_t level) {
        for (int32_t& l : Side().m_levels) l = level;
    }
};
