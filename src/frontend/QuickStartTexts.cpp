/*
 * Formats the funds, rating, difficulty, objectives and technology texts and writes them into the
 * labels held by Shared(), skipping a label that is null. The two technology routines compose
 * their text in static buffers first, so the current level's text can be put back after the next
 * level's has been shown in the same information label. The routines that answer a purchase or a
 * funds change also raise a flag in gSetup, which marks the player's or the level's setup as
 * changed. The funds arrows change the two funds globals here, and only as a pair.
 */
#include "frontend/QuickStartTexts.h"

#include <algorithm>
#include <cstdio>

#include "frame/TechButton.h"
#include "frame/TextLabel.h"
#include "frontend/MenuActions.h"
#include "frontend/SharedControls.h"
#include "mission/LevelOverrides.h"
#include "mission/MissionStart.h"
#include "net/SetupMessages.h"
#include "world/StatRecords.h"

namespace {

// The text flags a label is written with: centred in its box, or from its left edge.
constexpr uint32_t kCentred = 1, kFromTheLeft = 0;
constexpr int32_t kTextBytes = 1024;
constexpr int32_t kFundsStep = 10;
constexpr int32_t kMostStartingFunds = 999;
// A constant tested by plain ifs, so both builds' branches must keep compiling whichever one is
// chosen.
constexpr bool kEarlierBuild = PYXEN_BUILD;

// Empty until ShowTechnologyText first runs; RestoreTechnologyText shows whatever item's text was
// written here last.
char gTechnologyText[kTextBytes] = "";
char gNextUpgradeText[kTextBytes] = "";

// One difficulty band: `below` is its exclusive upper bound, and `format` must take exactly one
// int.
struct DifficultyWord {
    int32_t below;
    const char* format;
};
// Keep the bounds ascending, since FormatDifficulty takes the first band that fits. Values of 800
// and up match none and become EXPERT.
constexpr DifficultyWord kDifficultyWords[] = {
    {200, "%d (VERY EASY)"},
    {400, "%d (EASY)"},
    {600, "%d (MEDIUM)"},
    {800, "%d (HARD)"},
};

void Write(TextLabel* label, const char* text, uint32_t flags = kCentred) {
    if (label) label->SetText(text, flags);
}

// The name and description of one level's stat record, or the stock words for a record without.
void DescribeLevel(char* out, size_t size, const void* table, int32_t isWeapon, int32_t level) {
    // Both stay null without a table, which leads to the stock words below. The level is used as
    // an index unchecked, so callers settle beforehand that the table has a record for it.
    const char* title = nullptr;
    const char* description = nullptr;
    // The table arrives untyped; the flag picks the record type and with it the stride of the
    // index, so a wrong flag would read the wrong bytes.
    if (table && isWeapon) {
        const auto& record = static_cast<const WeaponStatRecord*>(table)[level];
        title = record.m_title;
        description = record.m_description;
    } else if (table) {
        const auto& record = static_cast<const UnitStatRecord*>(table)[level];
        title = record.m_title;
        description = record.m_description;
    }
    std::snprintf(out, size, "%s\n%s", title ? title : "NO NAME",
                  description ? description : "No description today. No way Jose.");
}

// Reads the level through the item's value pointer at the moment of the call; a null item or one
// without a value gives kNotSet.
int32_t HeldLevel(const TechButton* item) {
    return item && item->m_value ? *item->m_value : kNotSet;
}

} // namespace

// Sixteen bytes hold any 32-bit number with its sign and terminator.
void ShowFundsTexts() {
    char text[16];
    std::snprintf(text, sizeof text, "%d", gStartingFunds);
    // The funds stand from the labels' left edge: the funds buttons lie over the right of their boxes,
    // 33 pixels in, room for the three digits the funds go to.
    Write(Shared().startingFunds, text, kFromTheLeft);
    std::snprintf(text, sizeof text, "%d", gFunds);
    Write(Shared().funds, text, kFromTheLeft);
}

// Works on ten times the rating, cut toward zero: 45.67 becomes 456 and gives "456 (MEDIUM)". A
// rating of -0.05 is cut to 0 and so reads "0 (VERY EASY)", not TRAINING.
void FormatDifficulty(float levelRating, char* out, int32_t size) {
    const auto d = static_cast<int32_t>(levelRating * 10.0f);
    if (d < 0) {
        std::snprintf(out, static_cast<size_t>(size), "TRAINING");
        return;
    }
    for (const DifficultyWord& word : kDifficultyWords) {
        // A bound belongs to the next band: 399 is EASY, 400 is MEDIUM.
        if (d < word.below) {
            std::snprintf(out, static_cast<size_t>(size), word.format, d);
            return;
        }
    }
    std::snprintf(out, static_cast<size_t>(size), "%d (EXPERT)", d);
}

// Each label is tested before its rating is computed, so a rating nobody shows costs nothing. The
// player's rating is scaled by ten like the level's, which keeps the two numbers comparable.
void ShowRatingTexts() {
    char text[32];
    if (Shared().rating) {
        std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(RatePlayerSetup() * 10.0f));
        Write(Shared().rating, text);
    }
    if (Shared().difficulty) {
        FormatDifficulty(RateLevel(), text, sizeof text);
        Write(Shared().difficulty, text);
    }
}

void ShowLevelDescription() {
    Write(Shared().information, gMissionObjectives[0] ? gMissionObjectives : kNoObjectives);
}

int32_t ShowTechnologyText(TechButton* item, int32_t isWeapon, const void* table) {
    const int32_t level = HeldLevel(item);
    // Level 0 counts as bought and has its own record; the two marker values and any negative
    // level do not.
    const bool bought = !(level == kValueOff || level == kNotSet || level < 0);
    if (kEarlierBuild) {
        // The earlier build heads the text with the item's caption and calls an unbought item inactive.
        const char* caption = item && item->m_label ? item->m_label : "";
        const int written =
            std::snprintf(gTechnologyText, sizeof gTechnologyText, "CURRENT %s:\n\n", caption);
        // snprintf returns the length it wanted, not what it stored, so a long caption is clamped
        // to the terminator's place and a failure to 0. The rest then starts inside the buffer
        // with at least one byte of room.
        const size_t head =
            std::min(static_cast<size_t>(written > 0 ? written : 0), sizeof gTechnologyText - 1);
        char* rest = gTechnologyText + head;
        const size_t room = sizeof gTechnologyText - head;
        if (bought)
            DescribeLevel(rest, room, table, isWeapon, level);
        else
            std::snprintf(rest, room, "Inactive");
    } else if (!bought) {
        std::snprintf(gTechnologyText, sizeof gTechnologyText,
                      "TECHNOLOGY NOT PURCHASED\n     (buy first upgrade)");
    } else {
        DescribeLevel(gTechnologyText, sizeof gTechnologyText, table, isWeapon, level);
    }
    Write(Shared().information, gTechnologyText);
    return 1;
}

// Leaves gTechnologyText alone, so RestoreTechnologyText can bring the current level back.
int32_t ShowNextUpgradeText(TechButton* item, int32_t isWeapon, const void* table) {
    const int32_t level = HeldLevel(item);
    // The heading's size with its terminator is 16 bytes, which leaves 1008 here; heading and
    // longest description together always fit gNextUpgradeText.
    char next[kTextBytes - sizeof "NEXT UPGRADE:\n\n"];
    // The maximum is itself a valid level: with a maximum of 3, level 2 describes record 3 and
    // level 3 has no more upgrades.
    if (!item || level == kNotSet || level + 1 > item->m_maximum || level + 1 < 0)
        std::snprintf(next, sizeof next, "No More Upgrades");
    else
        DescribeLevel(next, sizeof next, table, isWeapon, level + 1);
    std::snprintf(gNextUpgradeText, sizeof gNextUpgradeText, "NEXT UPGRADE:\n\n%s", next);
    Write(Shared().information, gNextUpgradeText);
    return 1;
}

int32_t RestoreTechnologyText(TechButton*, int32_t, const void*) {
    Write(Shared().information, gTechnologyText);
    return 1;
}

int32_t ShowLevelDescriptionAgain(TechButton*, int32_t, const void*) {
    ShowLevelDescription();
    return 1;
}

const char* TechnologyText() {
    return gTechnologyText;
}

const char* NextUpgradeText() {
    return gNextUpgradeText;
}

int32_t RefreshFundsAndRating(TechButton*, int32_t, const void*) {
    ShowRatingTexts();
    ShowFundsTexts();
    gSetup.playerSetupChanged = true;
    return 1;
}

// Unlike RefreshFundsAndRating, this marks the level's setup as changed and leaves the funds
// labels as they are.
int32_t RefreshRatingAfterBuy(TechButton*, int32_t, const void*) {
    ShowRatingTexts();
    gSetup.levelSetupChanged = true;
    return 1;
}

// Both sums are worked out before either global is stored, so a refusal changes nothing. From 990
// a step up would give 1000 and returns 0.
int32_t AdjustStartingFunds(BitmapButton*, int32_t, int32_t step) {
    const int32_t starting = gStartingFunds + kFundsStep * step;
    if (starting > kMostStartingFunds || starting < 0) return 0;
    const int32_t funds = gFunds + kFundsStep * step;
    // The player's funds running short returns 1, not 0: with 50 starting funds and 5 left, a step
    // down is in range for the level but would leave the player at -5.
    if (funds < 0) return 1;
    gStartingFunds = starting;
    gFunds = funds;
    ShowFundsTexts();
    gSetup.levelSetupChanged = true;
    return 1;
}
