// The overhead map in a real window (SampleLevelOnScreen.h): the program as a player starts it on the
// sample level, the Wraith driven a little and the map opened with O. A map frame must show the
// ground explored round the Wraith's map point against the unexplored black, and the flag of the
// player's own citadel at its map point, while the Imperium's citadel far off stays unseen. Skipped
// where Xvfb is not installed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "OnScreenRun.h"
#include "SampleLevelOnScreen.h"
#include "frame/GameHeap.h"
#include "frame/ResourcePack.h"

namespace {

using namespace onscreen;

constexpr milliseconds kMapSeen{35000};
// Map frames to judge: enough that a flag which blinks (off 4 ticks in 16) shows in some of them.
constexpr int32_t kMapFramesJudged = 12;

// The timeline the program plays: short drives forward, each followed by O. Each O turns the map on
// or off, and the first one after the mission is up opens it, less than 8 s into the mission: the
// Imperial turret on the base square has not yet killed the Wraith (which would close the map), and
// the map stays open until the next press.
constexpr const char* kTimeline = "key-down:UP@3800,key-up:UP@4400,key-down:O@5000,key-up:O@5100,"
                                  "key-down:UP@11800,key-up:UP@12400,key-down:O@13000,key-up:O@13100,"
                                  "key-down:UP@19800,key-up:UP@20400,key-down:O@21000,key-up:O@21100,"
                                  "key-down:UP@27800,key-up:UP@28400,key-down:O@29000,key-up:O@29100";

// Where the sample level puts things, in cells of 512 world units: the human start slot, the tower
// slot of the player's own small citadel and that of the Imperium's citadel beyond the valley.
constexpr float kCell = 512.0f;
constexpr float kStart[2] = {52 * kCell, 52 * kCell};
constexpr float kOwnCitadel[2] = {90 * kCell, 62 * kCell};
constexpr float kImperialCitadel[2] = {204 * kCell, 92 * kCell};

// The map window at 640 x 480 (left, top, right, bottom edges) over a world 131072 units a side, x
// mirrored, and the explored disc's radius on it.
constexpr int32_t kMapLeft = 26, kMapTop = 33, kMapRight = 360, kMapBottom = 367;
constexpr float kWorldSpan = 131072.0f;
constexpr double kRevealPixels = 15000.0 * (kMapRight - kMapLeft) / kWorldSpan; // 38.2

// The palette indexes the screen shows: the flag's field in the player's own colour (side 0's first
// colour, which the map puts in place of the picture's first side-colour key), and the map screen's
// panels.
constexpr uint8_t kOwnFlagIndex = 246, kPanelIndex = 110;

struct Point {
    int32_t x, y;
};

Point MapPixel(const float world[2]) {
    return {kMapRight - (static_cast<int32_t>((kMapRight - kMapLeft) * world[0]) >> 17),
            kMapBottom - (static_cast<int32_t>((kMapBottom - kMapTop) * world[1]) >> 17) - 1};
}

double Distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The flag picture's palette as 0xRRGGBB (the game's palette, which the map screen shows in); empty
// when the pack has no flag.
std::vector<uint32_t> FlagPalette(const fs::path& pack) {
    uint32_t colours[256];
    OpenResourcePackAt(pack.c_str());
    const bool read = ReadPackPalette("data\\overhead\\flag.bmp", colours);
    OpenResourcePackAt(nullptr);
    return read ? std::vector<uint32_t>(colours, colours + 256) : std::vector<uint32_t>();
}

// Alike within what 16-bit colour keeps.
bool Near(uint32_t a, uint32_t b) {
    for (int shift : {16, 8, 0})
        if (std::abs(static_cast<int32_t>(a >> shift & 0xff) - static_cast<int32_t>(b >> shift & 0xff)) > 8)
            return false;
    return true;
}

bool Black(uint32_t p) {
    return (p >> 16 & 0xff) + (p >> 8 & 0xff) + (p & 0xff) <= 24;
}

// A frame of the map screen: its panel fills (the credits, the power box and the tooltip bar).
bool IsMapFrame(const Frame& f, const std::vector<uint32_t>& palette) {
    if (f.width != 640 || f.height != 480) return false;
    for (Point p : {Point{470, 220}, Point{600, 220}, Point{190, 458}})
        if (!Near(f.At(p.x, p.y), palette[kPanelIndex])) return false;
    return true;
}

// The tank icon's centre: the middle of the white pixels within `reach` of `near`.
std::optional<Point> TankIcon(const Frame& f, Point near, int32_t reach) {
    int64_t sx = 0, sy = 0, n = 0;
    for (int32_t y = near.y - reach; y <= near.y + reach; ++y)
        for (int32_t x = near.x - reach; x <= near.x + reach; ++x)
            if (x >= kMapLeft && x < kMapRight && y >= kMapTop && y < kMapBottom && f.At(x, y) == 0xffffff)
                sx += x, sy += y, ++n;
    if (n == 0) return std::nullopt;
    return Point{static_cast<int32_t>(sx / n), static_cast<int32_t>(sy / n)};
}

// What a map frame lacks of the explored disc round the Wraith: explored ground on a ring well
// inside the disc, and the unexplored black on a ring outside it (where no other disc reaches).
// Empty when it shows both.
std::string WhatTheDiscLacks(const Frame& f, Point wraith, Point ownCitadel) {
    std::ostringstream out;
    constexpr int32_t kInside = 20, kOutside = 60, kSteps = 16;
    for (int32_t k = 0; k < kSteps; ++k) {
        const double a = 6.283185307 * k / kSteps;
        const Point in{wraith.x + static_cast<int32_t>(std::lround(kInside * std::cos(a))),
                       wraith.y + static_cast<int32_t>(std::lround(kInside * std::sin(a)))};
        if (Black(f.At(in.x, in.y))) out << "unexplored at " << in.x << "," << in.y << "; ";
        const Point off{wraith.x + static_cast<int32_t>(std::lround(kOutside * std::cos(a))),
                        wraith.y + static_cast<int32_t>(std::lround(kOutside * std::sin(a)))};
        const bool inWindow =
            off.x >= kMapLeft && off.x < kMapRight && off.y >= kMapTop && off.y < kMapBottom;
        if (inWindow && Distance(off, ownCitadel) > kRevealPixels + 4 && !Black(f.At(off.x, off.y)))
            out << "explored at " << off.x << "," << off.y << " (" << std::hex << f.At(off.x, off.y)
                << std::dec << "); ";
    }
    return out.str();
}

using OverheadMapOnScreen = SampleLevelOnScreen;

TEST_F(OverheadMapOnScreen, MapShowsTheExploredDiscAndTheOwnCitadelsFlag) {
    if (const std::string missing = Missing(); !missing.empty()) GTEST_SKIP() << missing;
    const std::vector<uint32_t> palette = FlagPalette(fixtures / "halvoren.cln");
    ASSERT_EQ(palette.size(), 256u);
    const Point start = MapPixel(kStart), own = MapPixel(kOwnCitadel), imperial = MapPixel(kImperialCitadel);

    std::vector<Frame> judged;
    setenv("HALVOREN_SCRIPT", kTimeline, 1);
    const Outcome run = Watch(kMapSeen, [&](std::optional<Frame> frame, const std::string&) {
        if (frame && IsMapFrame(*frame, palette)) judged.push_back(std::move(*frame));
        return static_cast<int32_t>(judged.size()) >= kMapFramesJudged;
    });
    unsetenv("HALVOREN_SCRIPT");
    EXPECT_FALSE(run.ended) << "the program ended before the map was judged: " << DescribeStatus(run.status)
                            << "\n"
                            << run.log;
    ASSERT_GE(static_cast<int32_t>(judged.size()), kMapFramesJudged)
        << "within " << kMapSeen.count() << " ms only " << judged.size() << " map frames were seen\n"
        << run.log;

    int32_t flagShown = 0;
    for (size_t i = 0; i < judged.size(); ++i) {
        const Frame& f = judged[i];
        SCOPED_TRACE("map frame " + std::to_string(i));
        // The Wraith has driven a little from its start slot, not out of its first disc.
        const std::optional<Point> wraith = TankIcon(f, start, 12);
        ASSERT_TRUE(wraith) << "no tank icon near the start's map point " << start.x << "," << start.y;
        EXPECT_EQ(WhatTheDiscLacks(f, *wraith, own), "");
        // The own citadel's flag blinks; when it is off, its explored ground shows.
        const uint32_t atOwn = f.At(own.x, own.y);
        if (Near(atOwn, palette[kOwnFlagIndex]))
            ++flagShown;
        else
            EXPECT_FALSE(Black(atOwn)) << "the own citadel's map point is unexplored";
        EXPECT_TRUE(Black(f.At(imperial.x, imperial.y))) << "the Imperium's citadel shows before it was seen";
    }
    EXPECT_GT(flagShown, 0) << "no judged frame shows the flag at " << own.x << "," << own.y;
}

} // namespace
