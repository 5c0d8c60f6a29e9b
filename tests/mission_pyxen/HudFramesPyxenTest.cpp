// The earlier build's HUD over the test level, as the game program's HUD shows it: the pictures it keeps
// in keyed surfaces (crosshair, weapon and action icons, the target's picture, the lives picture) and
// the shield ring go into the software frame where the layout puts them, the centred box, the message
// lines, the ticker and the power triangle show as on the card, and on the overhead map the
// screen's buttons stay behind the map's own picture, as on the card. The tank view and the map are
// kept as 8-bit pictures (golden/; HALVOREN_UPDATE_GOLDEN=1 writes them anew, to be looked at before
// they are kept).
#include <gtest/gtest.h>

#include "HudLevelFixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GoldenPicture.h"
#include "frame/Display.h"
#include "frame/TextCopy.h"
#include "mission/HeadlessGame.h"
#include "mission/LevelOverrides.h"
#include "mission/MissionLoop.h"
#include "mission/MissionStart.h"
#include "platform/display2d/Surface8.h"
#include "render/GlideOverlays.h"
#include "render/ScreenSprites.h"
#include "sides/HumanPlayer.h"
#include "tank/CenterMessage.h"
#include "tank/GameMode.h"
#include "tank/HudBitmaps.h"
#include "tank/HudLayout.h"
#include "tank/HudMessages.h"
#include "tank/HudMode.h"
#include "tank/MessageLines.h"
#include "tank/PowerDisplay.h"
#include "tank/Wraith.h"

namespace {

constexpr int32_t kWidth = 640, kHeight = 480;
constexpr uint8_t kRingFirst = 176, kRingEnd = 192; // the shield ring's colour ramp
constexpr uint8_t kSpriteKey = 254;
constexpr uint8_t kHudText = 246, kBoxInside = 0, kBoxShade = 5, kBoxLight = 13; // the centred box's colours
constexpr uint8_t kMiniFirst = 194, kMiniLast = 207; // the power triangle's shares, corner to share point
constexpr HudPoint kLivesOnTankView = {10, 312};     // the card's place of the lives picture over the view
constexpr HudRect kMessageLines = {0, 0, 200, 24}, kTicker = {480, 342, 618, 362};
constexpr uint8_t kMessageInk = 0;                  // the message lines' ink while no chat is typed
constexpr HudRect kAroundMini = {569, 28, 631, 84}; // the power triangle with a band round it

// The shown frame, rows top first, with the palette it is shown in.
struct Shown {
    std::vector<uint8_t> pixels;
    plat::PaletteEntry palette[256] = {};
    uint8_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * kWidth + x]; }
};

Shown TakeShown() {
    Shown s;
    s.pixels.resize(static_cast<size_t>(kWidth) * kHeight);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            s.pixels[static_cast<size_t>(y) * kWidth + x] = gPrimarySurface->At(x, y);
    gPrimarySurface->GetPalette()->Get(0, 256, s.palette);
    return s;
}

// The share of the sprite's own pixels (its key left out) that the frame shows with its top-left at
// (x, y); -1 when the sprite has no picture.
double SpriteShare(const Shown& frame, const BlitSprite* sprite, HudPoint at) {
    if (!sprite || !sprite->surface) return -1.0;
    int32_t own = 0, shown = 0;
    for (int32_t y = 0; y < sprite->height; ++y)
        for (int32_t x = 0; x < sprite->width; ++x) {
            const uint8_t p = sprite->surface->At(x, y);
            if (p == kSpriteKey) continue;
            ++own;
            shown += frame.At(at.x + x, at.y + y) == p;
        }
    return own ? static_cast<double>(shown) / own : -1.0;
}

// The frame's pixels inside the rectangle that are not the overlay picture's own there.
int32_t NotThePicture(const Shown& frame, const uint8_t* picture, HudRect r) {
    int32_t differing = 0;
    for (int32_t y = r.top; y <= r.bottom; ++y)
        for (int32_t x = r.left; x <= r.right; ++x)
            differing += frame.At(x, y) != picture[static_cast<size_t>(y) * kOverlayWidth + x];
    return differing;
}

class HudFramesPyxenTest : public PyxenHudLevelTest {};

TEST_F(HudFramesPyxenTest, TheTankHudAndTheMapShowWhatTheCardShows) {
    if (!StartOnHudLevel()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    gHudMode = 3; // no settings file read
    Shown tank, map;
    double crosshair = -1, primary = -1, secondary = -1, action = -1;
    int32_t ring = 0, buttonsOverMap = -1;
    h->At(2000, [&] {
        tank = TakeShown();
        auto* side = static_cast<HumanPlayer*>(gLocalPlayer);
        const auto* wraith = dynamic_cast<const Wraith*>(side->m_wraith);
        crosshair = SpriteShare(tank, Crosshair(0), gHudLayout.crosshair);
        if (wraith) {
            primary = SpriteShare(tank, WeaponIcon(wraith->m_primaryIndex), gHudLayout.primaryIcon);
            secondary = SpriteShare(tank, WeaponIcon(wraith->m_secondaryIndex), gHudLayout.secondaryIcon);
        }
        action = SpriteShare(tank, ActionIcon(side->m_adviceCode), gHudLayout.actionIcon);
        const HudPoint c = gHudLayout.healthCentre;
        for (int32_t y = c.y - 32; y <= c.y + 32; ++y)
            for (int32_t x = c.x - 32; x <= c.x + 32; ++x)
                ring += tank.At(x, y) >= kRingFirst && tank.At(x, y) < kRingEnd;
    });
    h->At(2100, [] { static_cast<HumanPlayer*>(gLocalPlayer)->OpenOverheadMap(); });
    h->At(3000, [&] {
        map = TakeShown();
        // The switch and the navigation toggle lie under the map picture's own pixels.
        buttonsOverMap = gMapOverlayPixels
                             ? NotThePicture(map, gMapOverlayPixels, HudRect{378, 365, 395, 395}) +
                                   NotThePicture(map, gMapOverlayPixels, HudRect{381, 51, 403, 68})
                             : -1;
    });
    h->At(3100, [] { PostLeaveLoop(); });
    StartMission();
    EXPECT_EQ(crosshair, 1.0);
    EXPECT_EQ(primary, 1.0);
    EXPECT_EQ(secondary, 1.0);
    EXPECT_EQ(action, 1.0);
    EXPECT_GT(ring, 1000) << "the shield ring of a whole Wraith";
    EXPECT_EQ(buttonsOverMap, 0);
    golden::ExpectPicture("hudtest-tank.bmp", tank.pixels, kWidth, kHeight, tank.palette);
    // The word under the map's power triangle fades in steps of the frames drawn, and how many are
    // drawn in a while follows the machine's pace.
    golden::ExpectPicture("hudtest-map.bmp", map.pixels, kWidth, kHeight, map.palette, {583, 347, 614, 352});
}

// The texts and pictures over the view, as the card shows them: the centred box framed by its light
// and shaded edges round its text on black, the message line at the top left, the ticker's text, the
// lives picture whole at the card's place, and the power triangle filled with its shares' colours
// inside its corners and with nothing of them outside.
TEST_F(HudFramesPyxenTest, TheCentredBoxMessagesLivesAndPowerTriangleShowAsOnTheCard) {
    if (!StartOnHudLevel()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    gHudMode = 3;
    Shown frame;
    CenterBox box{};
    int32_t fullSize = 0;
    double lives = -1;
    h->At(2000, [] {
        ShowCenterMessage(kCenterUntilCleared, "Welcome, Tester.\nDrive onto the citadel.");
        AddMessageLine("Tester: meet me at the ford");
        SetMessageLineState();
        gHudMessages->Post("NO TARGET FOUND", 1);
    });
    h->At(3000, [&] {
        frame = TakeShown();
        box = gCenterMessage.drawn;
        fullSize = gCenterMessage.textDrawn;
        lives = SpriteShare(frame, LivesPicture(), kLivesOnTankView);
    });
    h->At(3100, [] { PostLeaveLoop(); });
    StartMission();
    ASSERT_EQ(fullSize, 1) << "the box stood at full size with its text";

    const auto count = [&](HudRect r, uint8_t colour) {
        int32_t n = 0;
        for (int32_t y = r.top; y <= r.bottom; ++y)
            for (int32_t x = r.left; x <= r.right; ++x) n += frame.At(x, y) == colour;
        return n;
    };
    // The inside is filled a pixel up and left of the box, over the left edge and the top edge but for
    // its last pixel; the right and bottom edges stay whole.
    const HudRect inside{box.left - 1, box.top - 1, box.right - 1, box.bottom - 1};
    const int32_t width = box.right - box.left + 1, height = box.bottom - box.top + 1;
    const int32_t text = count(inside, kHudText);
    EXPECT_EQ(height / 6, 2) << "two lines";
    EXPECT_GT(text, 100);
    EXPECT_EQ(text + count(inside, kBoxInside), width * height) << "the box holds its text on black alone";
    EXPECT_EQ(count({box.left, box.top - 1, box.right, box.top - 1}, kBoxLight) +
                  count({box.right + 1, box.top, box.right + 1, box.bottom}, kBoxLight),
              1 + height);
    EXPECT_EQ(count({box.left, box.bottom + 1, box.right, box.bottom + 1}, kBoxShade) +
                  count({box.left - 1, box.top, box.left - 1, box.bottom}, kBoxShade),
              width + 1);
    EXPECT_GT(count(kMessageLines, kMessageInk), 50);
    EXPECT_GT(count(kTicker, kHudText), 20);

    EXPECT_EQ(lives, 1.0);

    // Points well inside the small triangle show its colours; the band round it none of them.
    int32_t in = 0, shares = 0, outside = 0;
    const auto inTriangle = [](float x, float y, float margin) {
        const PowerPoint corners[3] = {kMiniTop, kMiniRight, kMiniLeft};
        for (int32_t i = 0; i < 3; ++i) {
            const PowerPoint a = corners[i], b = corners[(i + 1) % 3];
            const float length = std::hypot(b.x - a.x, b.y - a.y);
            // In this order the inside lies on the positive side of each edge, y running down.
            if (((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x)) / length < margin) return false;
        }
        return true;
    };
    const auto isShare = [&](int32_t x, int32_t y) {
        return frame.At(x, y) >= kMiniFirst && frame.At(x, y) <= kMiniLast;
    };
    for (int32_t y = kAroundMini.top; y <= kAroundMini.bottom; ++y)
        for (int32_t x = kAroundMini.left; x <= kAroundMini.right; ++x) {
            if (inTriangle(x + 0.5f, y + 0.5f, 2.0f)) {
                ++in;
                shares += isShare(x, y);
            } else if (!inTriangle(x + 0.5f, y + 0.5f, -2.0f)) {
                outside += isShare(x, y);
            }
        }
    EXPECT_GT(in, 500);
    EXPECT_EQ(shares, in);
    EXPECT_EQ(outside, 0);
}

} // namespace
