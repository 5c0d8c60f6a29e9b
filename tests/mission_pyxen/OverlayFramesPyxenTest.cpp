// The earlier build's mission screens on the test level: the HUD's picture round the software-drawn
// view, taken away and brought back by the HUD toggle, and the overhead map's picture while the map is
// up (its tank icon drawn by the rasterizer). The frame is cleared whole at every frame, so a picture
// that is up must be put back each time, and the HUD's screen drawing goes behind its own pixels.
#include <gtest/gtest.h>

#include "HudLevelFixture.h"

#include "frame/Display.h"
#include "frame/TextCopy.h"
#include "mission/HeadlessGame.h"
#include "mission/LevelOverrides.h"
#include "mission/MissionLoop.h"
#include "mission/MissionStart.h"
#include "render/FrameDrawer.h"
#include "render/GlideOverlays.h"
#include "render/GlideStart.h"
#include "render/SkyLayer.h"
#include "render/TexturePalette.h"
#include "sides/HumanPlayer.h"
#include "tank/GameMode.h"
#include "tank/HudMode.h"

namespace {

// The share of the picture's own pixels (not magenta in its palette) the shown frame holds.
double PictureShare(const uint8_t* pixels, const uint32_t* palette) {
    if (!pixels || !gPrimarySurface) return 0.0;
    int64_t own = 0, shown = 0;
    for (int32_t y = 0; y < kOverlayHeight; ++y)
        for (int32_t x = 0; x < kOverlayWidth; ++x) {
            const uint8_t index = pixels[y * kOverlayWidth + x];
            if ((palette[index] & 0xFFFFFF) == kChromaKey) continue;
            ++own;
            shown += gPrimarySurface->At(x, y) == index;
        }
    return own ? static_cast<double>(shown) / static_cast<double>(own) : 0.0;
}

class OverlayFramesPyxenTest : public PyxenHudLevelTest {};

TEST_F(OverlayFramesPyxenTest, TheHudAndTheMapPicturesFrameTheSoftwareView) {
    if (!StartOnHudLevel()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    gHudMode = 3; // no settings file read
    bool displayUp = false;
    double atStart = 0, whenOff = 1, back = 0, map = 0, hudOnMap = 1;
    h->At(1000, [&] {
        displayUp = MissionDisplayUp();
        atStart = PictureShare(gHudOverlayPixels, gOverlayPalette);
    });
    h->At(1500, [] { ToggleHudMode(); });
    h->At(2000, [&] { whenOff = PictureShare(gHudOverlayPixels, gOverlayPalette); });
    h->At(2500, [] { ToggleHudMode(); });
    h->At(3000, [&] { back = PictureShare(gHudOverlayPixels, gOverlayPalette); });
    h->At(3100, [] { static_cast<HumanPlayer*>(gLocalPlayer)->OpenOverheadMap(); });
    h->At(4000, [&] {
        map = gGameMode == kModeOverheadMap ? PictureShare(gMapOverlayPixels, gTexturePalette) : 0.0;
        hudOnMap = PictureShare(gHudOverlayPixels, gOverlayPalette);
    });
    h->At(4100, [] { PostLeaveLoop(); });
    StartMission();
    EXPECT_TRUE(displayUp);
    // Every pixel of the HUD's own picture shows: the HUD's screen drawing stays behind it, as the
    // card's depth keeps it.
    EXPECT_EQ(atStart, 1.0);
    EXPECT_LT(whenOff, 0.5);
    EXPECT_EQ(back, 1.0);
    EXPECT_GT(map, 0.9);
    EXPECT_LT(hudOnMap, 0.5);
    EXPECT_FALSE(MissionDisplayUp());
}

} // namespace
