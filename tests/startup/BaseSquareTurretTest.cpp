// The sample mission with the Wraith left idle at its start: for its first minute nothing aims at it or
// hits it, so a new player has time to look round; the Imperium's turret watches the neutral citadel
// from beyond the start's reach. No unit of the player's own side takes the Wraith as its target.
#include <cstdint>
#include <set>
#include <string>

#include "SampleLevelRun.h"
#include "sides/Player.h"
#include "units/AI.h"
#include "world/ObjectKinds.h"
#include "world/TickLoop.h"

namespace {

constexpr uint32_t kSafeMs = 60000; // the first minute of the mission
constexpr uint32_t kTickMs = 32;

struct Aimer {
    int32_t side, kind, tick;
};

TEST_F(SampleLevelRun, TheIdleWraithIsNeitherAimedAtNorHitInTheMissionsFirstMinute) {
    if (!UseSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    std::vector<Aimer> aimers;
    std::set<const BasicObject*> seen;
    int32_t firstHit = -1, lastTick = -1;
    Play play;
    play.mostMs = kSafeMs + kTickMs;
    play.look = [&] {
        Wraith* wraith = LocalWraith();
        if (!wraith) return;
        lastTick = gCurrentTick;
        if (firstHit < 0 && wraith->m_hitPoints < wraith->GetMaxHitPoints()) firstHit = gCurrentTick;
        for (int32_t side = 0; side < kSideCount; ++side) {
            if (!gPlayerTable[side]) continue;
            for (BasicObject* head : {&gPlayerTable[side]->m_units, &gPlayerTable[side]->m_statics})
                for (const BasicObject* o = head->m_sideNext; o; o = o->m_sideNext) {
                    const auto* unit = dynamic_cast<const AI*>(o);
                    if (unit && unit->m_orderTarget == wraith && seen.insert(o).second)
                        aimers.push_back({o->Side(), o->m_kind, gCurrentTick});
                }
        }
    };
    RunMission(play);

    ASSERT_GE(lastTick * static_cast<int32_t>(kTickMs), static_cast<int32_t>(kSafeMs))
        << "the run ended early";
    std::string who;
    for (const Aimer& a : aimers)
        who += " side " + std::to_string(a.side) + " kind " + std::to_string(a.kind) + " at tick " +
               std::to_string(a.tick) + ";";
    EXPECT_EQ(firstHit, -1) << "the idle Wraith was hit at tick " << firstHit << "; aimed at by" << who;
    EXPECT_TRUE(aimers.empty()) << "aimed at by" << who;
    for (const Aimer& a : aimers)
        EXPECT_NE(a.side, 0) << "a unit of kind " << a.kind << " of the player's own side";
}

} // namespace
