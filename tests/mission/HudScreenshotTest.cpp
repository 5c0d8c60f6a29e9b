// The tank HUD in a real window (SampleLevelOnScreen.h): the program as a player starts it on the
// sample level, in HUD mode 1 (the sample settings). In a dumped
// frame each piece of the HUD shows its own colour where the layout puts it. Skipped where Xvfb is not
// installed.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "OnScreenRun.h"
#include "SampleLevelOnScreen.h"
#include "frame/GameHeap.h"
#include "frame/ResourcePack.h"

namespace {

using namespace onscreen;

constexpr milliseconds kHudSeen{25000};
constexpr int32_t kFramesAfterFirstHud = 10;

// The colours the sample data gives the HUD's pictures and fills (palette indexes of the HUD picture).
constexpr uint8_t kTankCrosshair = 205, kLives = 222;
constexpr uint8_t kWeaponIconsFirst = 17, kWeaponIconsLast = 31;
constexpr uint8_t kText = 246, kLocalSide = 246;
constexpr uint8_t kHealthBlinkFirst = 144, kHealthBlinkLast = 159;
constexpr uint8_t kRingFirst = 176, kRingLast = 191;
constexpr uint8_t kBoxFirst = 104, kBoxLast = 119, kBoxWaiting = 148;

// The HUD picture's palette as 0xRRGGBB; empty when the pack has none.
std::vector<uint32_t> HudPalette(const fs::path& pack) {
    std::vector<uint32_t> palette;
    OpenResourcePackAt(pack.c_str());
    uint32_t size = 0;
    auto* file = static_cast<uint8_t*>(ReadPackEntry("data\\hud3dfx.bmp", &size, nullptr));
    OpenResourcePackAt(nullptr);
    if (!file) return palette;
    if (size >= 54 + 4 * 256)
        for (int32_t i = 0; i < 256; ++i) {
            const uint8_t* c = file + 54 + 4 * i;
            palette.push_back(uint32_t{c[2]} << 16 | uint32_t{c[1]} << 8 | c[0]);
        }
    GameFree(file);
    return palette;
}

bool Near(uint32_t a, uint32_t b, int32_t tolerance) {
    for (int shift : {16, 8, 0})
        if (std::abs(static_cast<int32_t>(a >> shift & 0xff) - static_cast<int32_t>(b >> shift & 0xff)) >
            tolerance)
            return false;
    return true;
}

struct HudCheck {
    const char* piece;
    int32_t left, top, right, bottom; // the pixels looked at, right and bottom included
    uint8_t first, last;              // the palette indexes the piece may show
    uint8_t other;                    // one more index it may show (0: none)
    int32_t tolerance;                // per channel: 16-bit colour, or a shaded ramp
};

// What each piece of the layout shows: a point for a picture or a fill, a box for text.
constexpr HudCheck kChecks[] = {
    {"crosshair", 292, 240, 292, 240, kTankCrosshair, kTankCrosshair, 0, 8},
    {"radar disc (the Wraith's own blip)", 503, 421, 507, 425, kLocalSide, kLocalSide, 0, 8},
    {"health square", 154, 438, 154, 438, kHealthBlinkFirst, kHealthBlinkLast, 0, 8},
    {"health ring", 154, 463, 154, 463, kRingFirst, kRingLast, 0, 12},
    {"primary weapon icon", 295, 401, 295, 401, kWeaponIconsFirst, kWeaponIconsLast, 0, 8},
    {"secondary weapon icon", 345, 401, 345, 401, kWeaponIconsFirst, kWeaponIconsLast, 0, 8},
    {"credits", 586, 378, 630, 385, kText, kText, 0, 8},
    {"grid letter", 587, 404, 599, 419, kText, kText, 0, 8},
    {"grid number", 603, 404, 615, 419, kText, kText, 0, 8},
    {"first production box", 182, 28, 182, 28, kBoxFirst, kBoxLast, kBoxWaiting, 8},
    {"last production box", 428, 28, 428, 28, kBoxFirst, kBoxLast, kBoxWaiting, 8},
    {"lives picture", 22, 320, 22, 320, kLives, kLives, 0, 8},
};

bool Shows(const Frame& f, const std::vector<uint32_t>& palette, const HudCheck& c) {
    for (int32_t y = c.top; y <= c.bottom; ++y)
        for (int32_t x = c.left; x <= c.right; ++x) {
            const uint32_t p = f.At(x, y);
            for (int32_t i = c.first; i <= c.last; ++i)
                if (Near(p, palette[i], c.tolerance)) return true;
            if (c.other && Near(p, palette[c.other], c.tolerance)) return true;
        }
    return false;
}

// The pieces a frame does not show where the layout puts them, or empty.
std::string MissingPieces(const Frame& f, const std::vector<uint32_t>& palette) {
    if (f.width != 640 || f.height != 480) return "not a 640 x 480 frame";
    std::ostringstream out;
    for (const HudCheck& c : kChecks)
        if (!Shows(f, palette, c)) {
            const uint32_t p = f.At(c.left, c.top);
            out << c.piece << " (" << std::hex << p << std::dec << " at " << c.left << "," << c.top << "); ";
        }
    return out.str();
}

using HudOnScreen = SampleLevelOnScreen;

TEST_F(HudOnScreen, EachPieceSitsWhereTheLayoutPutsIt) {
    if (const std::string missing = Missing(); !missing.empty()) GTEST_SKIP() << missing;
    const std::vector<uint32_t> palette = HudPalette(fixtures / "halvoren.cln");
    ASSERT_EQ(palette.size(), 256u);
    const HudCheck& crosshair = kChecks[0];

    // From the first frame with the crosshair on, some frames more: the judged one is the running
    // mission's.
    std::optional<Frame> judged;
    int32_t framesAfterHud = -1;
    const Outcome run = Watch(kHudSeen, [&](std::optional<Frame> frame, const std::string&) {
        if (!frame || frame->width != 640 || frame->height != 480) return false;
        if (framesAfterHud >= 0 || Shows(*frame, palette, crosshair)) {
            ++framesAfterHud;
            judged = std::move(frame);
        }
        return framesAfterHud >= kFramesAfterFirstHud;
    });
    EXPECT_FALSE(run.ended) << "the program ended before the HUD was seen: " << DescribeStatus(run.status)
                            << "\n"
                            << run.log;
    ASSERT_TRUE(judged) << "within " << kHudSeen.count() << " ms no dumped frame showed the crosshair\n"
                        << run.log;
    EXPECT_GE(framesAfterHud, kFramesAfterFirstHud);
    EXPECT_EQ(MissingPieces(*judged, palette), "");
}

// The judging itself: a frame with each piece's colour at its place passes, and a frame that lacks any
// one piece names it.
TEST(HudScreenshotJudging, EachMissingPieceIsNamed) {
    std::vector<uint32_t> palette(256);
    for (uint32_t i = 0; i < 256; ++i) palette[i] = (i * 0x3b5f17u) & 0xF8FCF8u; // distinct 16-bit colours
    Frame whole{640, 480, std::vector<uint32_t>(640 * 480, 0x000000)};
    for (const HudCheck& c : kChecks) whole.rgb[c.top * 640 + c.left] = palette[c.first];
    EXPECT_EQ(MissingPieces(whole, palette), "");
    for (const HudCheck& c : kChecks) {
        Frame lacking = whole;
        lacking.rgb[c.top * 640 + c.left] = 0x000000;
        EXPECT_NE(MissingPieces(lacking, palette).find(c.piece), std::string::npos) << c.piece;
    }
}

} // namespace
