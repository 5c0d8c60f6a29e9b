// The earlier build's screen flash over the HUD test level: a hit on the player's Wraith reddens the
// shown colours for two ticks' steps and a pick-up whitens them, each fading back to the plain palette
// one step a tick of the mission's clock; a pause holds the flash where it stands.
#include <gtest/gtest.h>

#include "HudLevelFixture.h"

#include <cstring>
#include <vector>

#include "frame/Palettes.h"
#include "mission/MissionLoop.h"
#include "tank/Wraith.h"

namespace {

struct Shown {
    plat::PaletteEntry entries[256];
    bool operator==(const Shown& other) const { return !std::memcmp(entries, other.entries, sizeof entries); }
};

Shown ShownPalette() {
    Shown s{};
    gPrimarySurface->GetPalette()->Get(0, 256, s.entries);
    return s;
}

// The plain palette a step of the red (hit) or the white (pick-up) flash brightens.
Shown Flashed(const Shown& plain, bool white, int32_t step) {
    Shown s = plain;
    for (plat::PaletteEntry& e : s.entries) {
        const auto up = [&](uint8_t c, float share) {
            return static_cast<uint8_t>(c + static_cast<int32_t>((255 - c) * step * share));
        };
        e.red = up(e.red, white ? 0.33333334f : 0.14285715f);
        e.green = up(e.green, white ? 0.33333334f : 0.03125f);
        e.blue = up(e.blue, white ? 0.33333334f : 0.03125f);
    }
    return s;
}

// What the frames showed from the flash's start, each palette once for as long as it stood.
std::vector<Shown> Changes(const std::vector<Shown>& frames) {
    std::vector<Shown> changes;
    for (const Shown& s : frames)
        if (changes.empty() || !(changes.back() == s)) changes.push_back(s);
    return changes;
}

Wraith* LocalWraith() {
    return dynamic_cast<Wraith*>(static_cast<HumanPlayer*>(gLocalPlayer)->m_wraith);
}

class PaletteFlashPyxenTest : public PyxenHudLevelTest {
protected:
    static constexpr uint32_t kFlashAt = 2000, kLookEveryMs = 8;
};

TEST_F(PaletteFlashPyxenTest, AHitReddensAndAPickUpWhitensTheScreenAStepATick) {
    if (!StartOnHudLevel()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    constexpr uint32_t kWhiteAt = kFlashAt + 1000, kLookMs = 600;
    Shown plain{};
    std::vector<Shown> afterHit, afterPickUp;
    h->At(kFlashAt, [&] {
        plain = ShownPalette();
        if (Wraith* wraith = LocalWraith()) wraith->TakeDamage(1);
    });
    h->At(kWhiteAt, [] { StartWhitePaletteFlash(); });
    for (uint32_t t = 1; t <= kLookMs; t += kLookEveryMs) {
        h->At(kFlashAt + t, [&] { afterHit.push_back(ShownPalette()); });
        h->At(kWhiteAt + t, [&] { afterPickUp.push_back(ShownPalette()); });
    }
    h->At(kWhiteAt + kLookMs + 1, [] { PostLeaveLoop(); });
    StartMission();
    for (const bool white : {false, true}) {
        std::vector<Shown> changes = Changes(white ? afterPickUp : afterHit);
        // The flash's first step comes a tick after its start.
        if (!changes.empty() && changes.front() == plain) changes.erase(changes.begin());
        const std::vector<Shown> expected = {Flashed(plain, white, 2), Flashed(plain, white, 1), plain};
        EXPECT_TRUE(changes == expected)
            << (white ? "pick-up: " : "hit: ") << changes.size() << " palettes shown after the flash's start";
    }
}

TEST_F(PaletteFlashPyxenTest, APauseHoldsTheFlashWhereItStands) {
    if (!StartOnHudLevel()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    constexpr uint32_t kResumeAt = kFlashAt + 1000;
    Shown plain{};
    std::vector<Shown> frames, whilePaused;
    bool paused = false;
    h->At(kFlashAt, [&] {
        plain = ShownPalette();
        if (Wraith* wraith = LocalWraith()) wraith->TakeDamage(1);
    });
    // The game pauses on the flash's first step.
    for (uint32_t t = kFlashAt + 1; t < kResumeAt; t += kLookEveryMs)
        h->At(t, [&] {
            if (!paused && !(ShownPalette() == plain)) {
                PauseGame();
                paused = true;
            } else if (paused) {
                whilePaused.push_back(ShownPalette());
            }
        });
    h->At(kResumeAt, [] { ResumeGame(0); });
    for (uint32_t t = kResumeAt + 1; t <= kResumeAt + 600; t += kLookEveryMs)
        h->At(t, [&] { frames.push_back(ShownPalette()); });
    h->At(kResumeAt + 601, [] { PostLeaveLoop(); });
    StartMission();
    ASSERT_TRUE(paused) << "the flash never showed";
    ASSERT_GT(whilePaused.size(), 100u);
    const std::vector<Shown> held = {Flashed(plain, false, 2)};
    EXPECT_TRUE(Changes(whilePaused) == held) << "the pause let the flash step on";
    const std::vector<Shown> after = {Flashed(plain, false, 2), Flashed(plain, false, 1), plain};
    EXPECT_TRUE(Changes(frames) == after) << Changes(frames).size() << " palettes shown after the resume";
}

} // namespace
