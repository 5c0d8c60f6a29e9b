// The sample mission's texts and its overhead map as a new player sees them: the HUD's text colour
// stands out from the boxes it is written in, the centred box frames its text (a line too wide for
// the screen wrapped), and the map shows the explored ground and its citadels with nothing drawn on the
// picture round its panels. The reviewed frames are kept by their hashes; HALVOREN_RENDER_DUMP writes them
// out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "CardHash.h"
#include "ImperiumOnTheMap.h"
#include "frame/TextCopy.h"
#include "mission/GridFile.h"
#include "mission/HeadlessGame.h"
#include "mission/MissionLoop.h"
#include "mission/MissionStart.h"
#include "objects/Citadel.h"
#include "render/GlideOverlays.h"
#include "render/SkyLayer.h"
#include "render/TexturePalette.h"
#include "sides/HumanPlayer.h"
#include "tank/CenterMessage.h"
#include "tank/ExploredMap.h"
#include "tank/GameMode.h"
#include "tank/HudMessages.h"
#include "tank/HudMode.h"
#include "tank/MessageLines.h"
#include "tank/PointerPosition.h"

// The screen font's sparkle, which every map frame steps on: a frame kept by its hash starts it afresh.
extern int32_t gTextFadeCounter, gTextFadeStep;

namespace {

constexpr uint8_t kHudText = 246, kHudBox = 97, kBoxInside = 0, kBoxShade = 5, kBoxLight = 13;
constexpr uint8_t kPanel = 110, kWhite = 255; // the map screen's panels, the frame rate's colour
constexpr int32_t kFrameRateRows = 6, kFrameRateColumns = 40; // where the map's frame rate is written
// The overhead map's selected hard-point row: its fill and its texts from weak to whole.
constexpr uint8_t kSelectedRowFill = 246, kSelectedRowInks[] = {148, 165, 105};

// Relative luminance of a palette colour, 0 to 1 (the sRGB weights, without the gamma curve).
double Luminance(uint8_t index) {
    return (0.2126 * PaletteRed(index) + 0.7152 * PaletteGreen(index) + 0.0722 * PaletteBlue(index)) / 255.0;
}

// How far apart two palette colours lie, as a distance of their red, green and blue. The map's
// hard-point texts are told from their fill by it: the mid-health ink is bright (the screen font's
// sparkle runs through its band), so it parts from the pale fill by its hue, not its lightness.
double ColourDistance(uint8_t a, uint8_t b) {
    const double r = PaletteRed(a) - PaletteRed(b), g = PaletteGreen(a) - PaletteGreen(b),
                 bl = PaletteBlue(a) - PaletteBlue(b);
    return std::sqrt(r * r + g * g + bl * bl);
}
constexpr double kFarApart = 200.0; // a light cream on the pale blue lies 137 apart; the dark inks 270

double Contrast(uint8_t a, uint8_t b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Alike within a step of each channel of the card's 16-bit colour (the 2D fills are dithered).
bool Near565(uint16_t a, uint16_t b) {
    return std::abs((a >> 11) - (b >> 11)) <= 1 && std::abs((a >> 5 & 63) - (b >> 5 & 63)) <= 1 &&
           std::abs((a & 31) - (b & 31)) <= 1;
}

uint16_t Shown(int32_t x, int32_t y) {
    return GameCard().PixelAt(plat::FrameBuffer::Front, x, y);
}

int32_t CountIn(const CenterBox& r, uint16_t colour) {
    int32_t n = 0;
    for (int32_t y = r.top; y <= r.bottom; ++y)
        for (int32_t x = r.left; x <= r.right; ++x) n += Shown(x, y) == colour;
    return n;
}

uint16_t Overlay565(uint8_t index) {
    const uint32_t c = gOverlayPalette[index];
    const uint32_t r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
}

// The shown frame's hash as CardBufferHash takes it, with the map screen's 3D view left out: the
// world seen through the target camera, with the power triangle's sparkling label, has tests of its own.
uint64_t MapScreenHash() {
    constexpr int32_t kViewLeft = 403, kViewTop = 317, kViewRight = 628, kViewBottom = 459;
    uint64_t h = 1469598103934665603ull;
    for (int32_t y = 0; y < plat::Voodoo3D::kHeight; ++y)
        for (int32_t x = 0; x < plat::Voodoo3D::kWidth; ++x) {
            if (x >= kViewLeft && x <= kViewRight && y >= kViewTop && y <= kViewBottom) continue;
            const uint16_t p = Shown(x, y);
            h = (h ^ (p & 0xff)) * 1099511628211ull;
            h = (h ^ (p >> 8)) * 1099511628211ull;
        }
    return h;
}

class SampleMissionTextsTest : public HeadlessGameTest {
protected:
    bool StartOnSampleLevel() {
        if (!StartOnSampleData()) return false;
        static_cast<HumanPlayer*>(gPlayerTable[0])->SetIdentity(0, "Tester", "Tester");
        CopyTextInto(gLevelName, "sahara.lfl");
        SetHudMode(1);
        h->m_idleStepMs = 32;
        gCloudOffset = 0.0f;
        return true;
    }
    void TearDown() override {
        SetHudMode(3);
        HeadlessGameTest::TearDown();
    }
};

// A billboard of one line too wide for the screen, as a script may write it.
constexpr const char* kLongBillboard =
    "The Imperium holds the citadel beyond the valley: cross the river at the ford, keep clear of the "
    "turrets by its wall and drive onto the citadel before its tanks come back from their raid on the "
    "ridge.";

TEST_F(SampleMissionTextsTest, HudTextsAndTheCentredBoxReadClearly) {
    if (!StartOnSampleLevel()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    CenterBox box{};
    int32_t lines = 0, textInBox = 0, textOutside = 0, textInTicker = 0;
    int32_t shadeEdge = 0, lightEdge = 0;
    double onHudBox = 0.0, onBoxInside = 0.0, linesInk = 0.0;
    uint64_t frame = 0;
    h->At(2000, [] {
        ShowCenterMessage(kCenterUntilCleared, kLongBillboard);
        AddMessageLine("Tester: meet me at the ford");
        SetMessageLineState();
        gHudMessages->Post("NO TARGET FOUND", 1);
    });
    h->At(3000, [&] {
        onHudBox = Contrast(kHudText, kHudBox);
        onBoxInside = Contrast(kHudText, kBoxInside);
        linesInk = Contrast(0, 255);
        box = gCenterMessage.drawn;
        lines = (box.bottom - box.top) / 6;
        const uint16_t text = Palette565(kHudText);
        // The box's text stands inside it, the edges round it.
        textInBox = CountIn(box, text);
        textOutside =
            CountIn(CenterBox{box.left - 3, box.top - 3, box.right + 3, box.bottom + 3}, text) - textInBox;
        for (int32_t x = box.left; x <= box.right; ++x) {
            lightEdge += Near565(Shown(x, box.top - 1), Palette565(kBoxLight));
            shadeEdge += Near565(Shown(x, box.bottom + 1), Palette565(kBoxShade));
        }
        for (int32_t y = box.top; y <= box.bottom; ++y) {
            lightEdge += Near565(Shown(box.right + 1, y), Palette565(kBoxLight));
            shadeEdge += Near565(Shown(box.left - 1, y), Palette565(kBoxShade));
        }
        textInTicker = CountIn(CenterBox{480, 342, 618, 362}, text);
        frame = CardBufferHash(plat::FrameBuffer::Front);
        DumpCardBuffer(plat::FrameBuffer::Front, "sample-texts");
    });
    h->At(3100, [] { PostLeaveLoop(); });
    StartMission();

    // The sample palette: the HUD's text on its dark boxes and on the centred box's black, and the
    // message lines' black on white, all far apart.
    EXPECT_GE(onHudBox, 7.0);
    EXPECT_GE(onBoxInside, 7.0);
    EXPECT_GE(linesInk, 7.0);

    EXPECT_EQ(lines, 2) << "the long line is wrapped once";
    EXPECT_GE(box.left, 8);
    EXPECT_LE(box.right, 640 - 8);
    EXPECT_GT(textInBox, 200);
    EXPECT_EQ(textOutside, 0);
    // The inside is filled a pixel up and left of the box, over the left edge and the top edge but
    // for its last pixel: the right and bottom edges stay whole.
    EXPECT_EQ(lightEdge, 1 + (box.bottom - box.top + 1));
    EXPECT_EQ(shadeEdge, (box.right - box.left + 1) + 1);
    EXPECT_GT(textInTicker, 20);
    // The reviewed frame: the valley under the sky, the wrapped billboard in its frame, the chat
    // line at the top left, "NO TARGET FOUND" in the HUD's ticker.
    EXPECT_EQ(frame, 16384576293395868955ull);
}

TEST_F(SampleMissionTextsTest, TheOverheadMapShowsTheValleyAndItsCitadelsInsideItsPanels) {
    if (!StartOnSampleLevel()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    std::set<uint16_t> mapColours;
    int32_t imperialRevealed = 0, ownRevealed = 0, lostPicture = 0, pictureChecked = 0;
    int32_t arrowPixels = 0, arrowsInPanelColour = 0, frameRateInk = 0;
    double leastOnSelectedRow = 0.0;
    uint64_t frame = 0;
    constexpr int32_t kOwn = 2, kImperial = 1;
    bool handed = false, taken = false;
    gTextFadeCounter = 0, gTextFadeStep = 0;
    h->At(1000, [&] {
        LocalHumanSide()->OpenOverheadMap();
        gPointerX = 320, gPointerY = 240;
        handed = ShowTheImperiumOnTheMap(gCitadelTable[kImperial]);
    });
    // The own citadel's flag blinks while its tower slot is empty: the frame is the first one after
    // the map has settled that shows it.
    for (uint32_t at = 2500; at < 3100; at += 32)
        h->At(at, [&] {
            if (taken || gCitadelPoints.size() <= kOwn) return;
            const CitadelPoint& own = gCitadelPoints[kOwn];
            if (!Near565(Shown(own.x, own.y), Palette565(kHudText))) return;
            taken = true;
            const MapWindowRect& w = gMapWindow;
            for (int32_t y = w.top; y < w.bottom; ++y)
                for (int32_t x = w.left; x < w.right; ++x) mapColours.insert(Shown(x, y));
            imperialRevealed = gCitadelPoints[kImperial].revealed;
            ownRevealed = own.revealed;
            // The hard-point list's selected row: its texts by health on the light fill.
            leastOnSelectedRow = 1e9;
            for (const uint8_t ink : kSelectedRowInks)
                leastOnSelectedRow = std::min(leastOnSelectedRow, ColourDistance(ink, kSelectedRowFill));
            // The frame rate in white at the top left corner, on the picture.
            for (int32_t y = 0; y < kFrameRateRows; ++y)
                for (int32_t x = 0; x < kFrameRateColumns; ++x)
                    frameRateInk += Shown(x, y) == Palette565(kWhite);
            // The two scroll arrows either side of the upgrade strip, in the panel colour while not pressed:
            // the middle of each of their rows.
            for (int32_t y = 408; y <= 434; ++y) {
                const int32_t half = std::min(y - 406, 436 - y) / 2; // of the arrow's width at this row
                for (const int32_t x : {117 - half / 2, 272 + half / 2}) {
                    ++arrowPixels;
                    arrowsInPanelColour += Near565(Shown(x, y), Palette565(kPanel));
                }
            }
            // Above the map window, left of the grid reference, only the screen's picture shows (and the
            // frame rate).
            for (int32_t y = 0; y < w.top - 4; ++y)
                for (int32_t x = 0; x < 170; ++x) {
                    if (y < kFrameRateRows && x < kFrameRateColumns) continue;
                    const uint8_t index = gMapOverlayPixels[y * kOverlayWidth + x];
                    if (index == 254) continue; // see-through
                    ++pictureChecked;
                    lostPicture += Shown(x, y) != Overlay565(index);
                }
            frame = MapScreenHash();
            DumpCardBuffer(plat::FrameBuffer::Front, "sample-map");
        });
    h->At(3200, [&] {
        if (handed) gCitadelTable[kImperial]->m_owner = nullptr;
        PostLeaveLoop();
    });
    StartMission();
    ASSERT_TRUE(taken) << "no frame showed the own citadel's flag";

    EXPECT_GT(mapColours.size(), 8u) << "the explored map shows the ground, not a few flat colours";
    EXPECT_EQ(ownRevealed, 1);
    EXPECT_EQ(imperialRevealed, 1);
    EXPECT_GT(pictureChecked, 1000);
    EXPECT_EQ(lostPicture, 0) << "something was drawn on the picture outside the screen's panels";
    EXPECT_GT(frameRateInk, 10) << "the frame rate at the top left";
    EXPECT_GE(leastOnSelectedRow, kFarApart) << "a hard point's text on the selected row's light fill";
    EXPECT_GT(arrowPixels, 40);
    EXPECT_EQ(arrowsInPanelColour, arrowPixels) << "the scroll arrows beside the upgrade strip";
    // The reviewed frame: the ground explored round the Wraith and its citadel and round the
    // Imperium's, the Imperium's wall and flag, the player's citadel selected and flagged, the tank
    // icon by the base square, the hard-point list, the sell and fix labels on their panel, the upgrade
    // strip between its scroll arrows and the frame rate at the top left.
    EXPECT_EQ(frame, 10575798974222430199ull);
}

} // namespace
