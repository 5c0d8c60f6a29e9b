// The sample mission with the Wraith left idle at its start: no unit of the player's own side takes it
// as its target. The turret that watches the base square is the Imperium's (the level puts it there)
// and the first to aim at the Wraith, before its first hit; the natives' soldiers come for it later.
#include <cstdint>
#include <set>

#include "SampleLevelRun.h"
#include "sides/Player.h"
#include "units/AI.h"
#include "world/ObjectKinds.h"
#include "world/TickLoop.h"

namespace {

constexpr uint32_t kIdleMs = 30000; // past the Wraith's first hit and its end under the turret's fire

struct Aimer {
    int32_t side, kind, tick;
};

TEST_F(SampleLevelRun, TheBaseSquaresTurretThatHitsTheIdleWraithIsTheImperiumsAndNoOwnUnitAimsAtIt) {
    if (!UseSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    std::vector<Aimer> aimers;
    std::set<const BasicObject*> seen;
    int32_t firstHit = -1;
    Play play;
    play.mostMs = kIdleMs;
    play.look = [&] {
        Wraith* wraith = LocalWraith();
        if (!wraith) return;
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

    ASSERT_GE(firstHit, 0) << "nothing hit the idle Wraith";
    ASSERT_FALSE(aimers.empty());
    EXPECT_EQ(aimers[0].side, kSideImperium);
    EXPECT_EQ(aimers[0].kind, kKindTurret);
    EXPECT_LT(aimers[0].tick, firstHit);
    for (const Aimer& a : aimers)
        EXPECT_NE(a.side, 0) << "a unit of kind " << a.kind << " of the player's own side";
}

} // namespace
