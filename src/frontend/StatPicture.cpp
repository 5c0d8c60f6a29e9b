/*
 * Writes one side's row of the statistics table onto its bitmap. SetImage loads the bitmap through
 * Picture, then draws the side's caption and a number for each entry of kColumns straight into the
 * surface. The numbers come from the side's m_stats, in the set that the shell's page flag
 * selects, and PickLeaderColour compares them with the other sides in play to choose the ink.
 */
#include "frontend/StatPicture.h"

#include <cstdio>

#include "frontend/Shell.h"
#include "sides/HumanPlayer.h"
#include "world/PlayerBase.h"

namespace {

constexpr int32_t kCaptionFont = 3, kNumberFont = 2;
constexpr int32_t kCaptionX = 6, kCaptionY = 25, kNumberY = 3;
constexpr int32_t kCaptionRed = 148, kCaptionGreen = 156, kCaptionBlue = 82;
constexpr int32_t kInkRed = 148, kInkGreen = 156, kInkBlue = 62;
constexpr int32_t kLeaderRed = 0, kLeaderGreen = 255, kLeaderBlue = 0;
constexpr int32_t kHumanSides = 4;

// The table's columns: where each number stands and which counter of the set it shows. Counter 8
// is not shown.
struct Column {
    int32_t x, counter;
};
constexpr Column kColumns[] = {{5, 6}, {60, 0}, {115, 2}, {170, 1}, {225, 3}, {280, 4}, {335, 5}, {390, 7}};
constexpr int32_t kWraithColumnX = 5, kCitadelTurretColumnX = 280;

// The counters of both sets lie in one run, kStatGroupCount apart, so set 1 starts right after the
// last counter of set 0.
int32_t CounterOf(const Player* side, int32_t set, int32_t counter) {
    return side->m_stats.Counter(set * kStatGroupCount + counter);
}

// The set the debriefing page shows: the first while the shell's flag is 1, the second when it is 0.
int32_t ShownSet() {
    return gShell && gShell->m_statisticsPage == 0 ? 1 : 0;
}

} // namespace

StatPicture::StatPicture(Player* side) : Picture(0), m_side(side) {}

void PickLeaderColour(int32_t set, int32_t counter, int32_t side, int32_t* red, int32_t* green,
                      int32_t* blue) {
    // Starting at 0 keeps a column of zeros plain: a 0 only ties with the start value. Values 5,
    // 5, 9 end with the 9 leading, since a new best clears the tie; 3, 7, 7 end tied and nobody is
    // green.
    int32_t best = 0, leader = -1;
    bool tie = false;
    for (int32_t s = 0; s < kSideCount; ++s) {
        if (!IsSideFlagSet(s) || !gPlayerTable[s]) continue;
        const int32_t value = CounterOf(gPlayerTable[s], set, counter);
        if (value > best) {
            best = value;
            leader = s;
            tie = false;
        } else if (value == best) {
            tie = true;
        }
    }
    const bool lead = leader == side && !tie;
    *red = lead ? kLeaderRed : kInkRed;
    *green = lead ? kLeaderGreen : kInkGreen;
    *blue = lead ? kLeaderBlue : kInkBlue;
}

int32_t StatPicture::SetImage(const char* name) {
    const int32_t loaded = Picture::SetImage(name);
    // Without a side or a surface there is nothing to write on; the caller still gets the result
    // of the load.
    if (!m_side || !m_surface) return loaded;
    const int32_t side = m_side->m_side;
    char text[48];
    // The cast gives null for a side that is not a HumanPlayer, and an empty name is passed over
    // too; both fall through to the fixed captions.
    const auto* human = side < kHumanSides ? dynamic_cast<const HumanPlayer*>(m_side) : nullptr;
    if (human && human->m_name[0])
        std::snprintf(text, sizeof text, "%s", human->m_name);
    else if (side == kSideImperium)
        std::snprintf(text, sizeof text, "IMPERIUM");
    else if (side == kSideNatives)
        std::snprintf(text, sizeof text, "NATIVE");
    else
        std::snprintf(text, sizeof text, "PLAYER %d", side);
    DrawText(text, kCaptionRed, kCaptionGreen, kCaptionBlue, kCaptionFont, kCaptionX, kCaptionY, 0);

    const int32_t set = ShownSet();
    for (const Column& c : kColumns) {
        int32_t red = kInkRed, green = kInkGreen, blue = kInkBlue;
        bool dash = false;
        // This column skips the leader search, so its number stays in the plain ink.
        if (c.x == kWraithColumnX) {
            dash = side == kSideImperium || side == kSideNatives; // the computer sides have no Wraith
        } else {
            dash = c.x == kCitadelTurretColumnX && side == kSideNatives && set == 1;
            PickLeaderColour(set, c.counter, side, &red, &green, &blue);
        }
        if (dash)
            std::snprintf(text, sizeof text, "  -");
        else
            std::snprintf(text, sizeof text, "%3d", CounterOf(m_side, set, c.counter));
        DrawText(text, red, green, blue, kNumberFont, c.x, kNumberY, 0);
    }
    return loaded;
}
