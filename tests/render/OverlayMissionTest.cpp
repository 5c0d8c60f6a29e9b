// The sample mission with the HUD's overlay picture: every frame it shows keeps the picture's frame
// in front of the view and shows the terrain in its see-through window.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "CardHash.h"
#include "frame/TextCopy.h"
#include "mission/HeadlessGame.h"
#include "mission/MissionLoop.h"
#include "mission/MissionStart.h"
#include "render/GlideOverlays.h"
#include "render/SkyLayer.h"
#include "sides/HumanPlayer.h"
#include "tank/GameMode.h"
#include "tank/HudMode.h"

namespace {

constexpr uint8_t kSeeThrough = 254;

uint16_t Colour565(uint32_t bgr) {
    const uint32_t r = bgr >> 16 & 0xFF, g = bgr >> 8 & 0xFF, b = bgr & 0xFF;
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
}

// What a shown frame lacks: the picture's frame pixels that it lost, and terrain in the window rows.
struct FrameCheck {
    int32_t lostFramePixels = 0;
    int32_t viewColours = 0;
};

FrameCheck CheckShownFrame(const std::vector<uint8_t>& picture, const uint32_t* palette) {
    FrameCheck check;
    std::set<uint16_t> colours;
    for (int32_t y = 0; y < kOverlayHeight; ++y)
        for (int32_t x = 0; x < kOverlayWidth; ++x) {
            const uint8_t index = picture[y * kOverlayWidth + x];
            const uint16_t shown = GameCard().PixelAt(plat::FrameBuffer::Front, x, y);
            if (index != kSeeThrough)
                check.lostFramePixels += shown != Colour565(palette[index]);
            else if (y >= 100 && y < 300)
                colours.insert(shown);
        }
    check.viewColours = static_cast<int32_t>(colours.size());
    return check;
}

class OverlayMissionTest : public HeadlessGameTest {};

TEST_F(OverlayMissionTest, EveryShownFrameKeepsThePictureAndShowsTheTerrainInItsWindow) {
    if (!StartOnSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    static_cast<HumanPlayer*>(gPlayerTable[0])->SetIdentity(0, "Tester", "Tester");
    CopyTextInto(gLevelName, "sahara.lfl");
    SetHudMode(1);
    h->m_idleStepMs = 32;
    std::vector<uint8_t> picture;
    uint32_t palette[256] = {};
    std::vector<FrameCheck> checks;
    uint64_t golden = 0;
    for (uint32_t ms = 500; ms <= 6000; ms += 500)
        h->At(ms, [&, ms] {
            if (picture.empty() && gHudOverlayPixels) {
                picture.assign(gHudOverlayPixels, gHudOverlayPixels + kOverlayWidth * kOverlayHeight);
                std::copy(gOverlayPalette, gOverlayPalette + 256, palette);
            }
            if (!picture.empty()) checks.push_back(CheckShownFrame(picture, palette));
            if (ms == 3000) {
                golden = CardBufferHash(plat::FrameBuffer::Front);
                DumpCardBuffer(plat::FrameBuffer::Front, "overlay-mission");
            }
        });
    h->At(6100, [] { PostLeaveLoop(); });
    gCloudOffset = 0.0f;
    StartMission();
    ASSERT_FALSE(picture.empty()) << "the HUD picture was not loaded";
    ASSERT_EQ(checks.size(), 12u);
    for (size_t i = 0; i < checks.size(); ++i) {
        EXPECT_EQ(checks[i].lostFramePixels, 0) << "frame at " << 500 * (i + 1) << " ms";
        EXPECT_GT(checks[i].viewColours, 64) << "frame at " << 500 * (i + 1) << " ms";
    }
    // The reviewed frame: the HUD's frame round the sample ground under the sky, with the HUD's
    // pieces drawn in its windows.
    EXPECT_EQ(golden, 6207626318119891065ull);
    SetHudMode(3);
}

} // namespace
