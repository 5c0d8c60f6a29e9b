// The sample mission with the Wraith left idle at its start. The Imperium opens with a squad of two
// gunships that flies over the valley and lands on the base square's neutral citadel, beside the
// Wraith, and takes it; the citadel's new owner then defends it. Until then nothing aims at the Wraith
// or hits it, so a new player has half a minute to look round. For the whole first minute the turrets
// the level places (the Imperium's turret that watches the neutral citadel from beyond the start's
// reach among them) and the natives leave it alone, and no unit of the player's own side takes the
// Wraith as its target.
#include <cstdint>
#include <set>
#include <string>

#include "SampleLevelRun.h"
#include "objects/Citadel.h"
#include "sides/Player.h"
#include "units/AI.h"
#include "world/ObjectKinds.h"
#include "world/TickLoop.h"

namespace {

constexpr uint32_t kWatchMs = 60000;     // the first minute of the mission
constexpr uint32_t kLookRoundMs = 30000; // the least the squad takes to reach the base square
constexpr uint32_t kTickMs = 32;
constexpr int32_t kBaseSquareCitadel = 0;

struct Aimer {
    int32_t side, kind, tick;
    bool placedByLevel;
};

TEST_F(SampleLevelRun, TheIdleWraithIsLeftAloneUntilTheImperiumsOpeningSquadTakesTheBaseSquare) {
    if (!UseSampleData()) GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    std::vector<Aimer> aimers;
    std::set<const BasicObject*> seen;
    std::set<int32_t> levelTurrets;
    int32_t firstHit = -1, lastTick = -1, takenTick = -1;
    Play play;
    play.mostMs = kWatchMs + kTickMs;
    play.start = [&] {
        for (const BasicObject* o = gPlayerTable[kSideImperium]->m_units.m_sideNext; o; o = o->m_sideNext)
            if (o->m_kind == kKindTurret && o->m_id != 0) levelTurrets.insert(o->m_id);
    };
    play.look = [&] {
        Wraith* wraith = LocalWraith();
        if (!wraith) return;
        lastTick = gCurrentTick;
        const Citadel* base = gCitadelTable[kBaseSquareCitadel];
        if (takenTick < 0 && base && base->m_owner == gPlayerTable[kSideImperium]) takenTick = gCurrentTick;
        if (firstHit < 0 && wraith->m_hitPoints < wraith->GetMaxHitPoints()) firstHit = gCurrentTick;
        for (int32_t side = 0; side < kSideCount; ++side) {
            if (!gPlayerTable[side]) continue;
            for (BasicObject* head : {&gPlayerTable[side]->m_units, &gPlayerTable[side]->m_statics})
                for (const BasicObject* o = head->m_sideNext; o; o = o->m_sideNext) {
                    const auto* unit = dynamic_cast<const AI*>(o);
                    if (unit && unit->m_orderTarget == wraith && seen.insert(o).second)
                        aimers.push_back(
                            {o->Side(), o->m_kind, gCurrentTick, levelTurrets.count(o->m_id) != 0});
                }
        }
    };
    RunMission(play);

    ASSERT_GE(lastTick * static_cast<int32_t>(kTickMs), static_cast<int32_t>(kWatchMs))
        << "the run ended early";
    EXPECT_FALSE(levelTurrets.empty()) << "the level placed no turret of the Imperium";
    ASSERT_GE(takenTick, 0) << "the Imperium's opening squad did not take the base square's citadel";
    EXPECT_GE(takenTick * static_cast<int32_t>(kTickMs), static_cast<int32_t>(kLookRoundMs));
    std::string who;
    for (const Aimer& a : aimers)
        who += " side " + std::to_string(a.side) + " kind " + std::to_string(a.kind) + " at tick " +
               std::to_string(a.tick) + ";";
    if (firstHit >= 0) {
        EXPECT_GT(firstHit, takenTick)
            << "the idle Wraith was hit at tick " << firstHit << ", before the Imperium took the citadel at "
            << takenTick << "; aimed at by" << who;
    }
    for (const Aimer& a : aimers) {
        EXPECT_GT(a.tick, takenTick) << "aimed at before the Imperium took the citadel at " << takenTick
                                     << ":" << who;
        EXPECT_EQ(a.side, kSideImperium) << "a unit of kind " << a.kind << " of side " << a.side;
        EXPECT_FALSE(a.placedByLevel) << "a turret the level placed reached the start:" << who;
    }
}

} // namespace
