/*
 * Launches single mines, drives them by hand and checks how they live, steer, burst, fall and
 * draw. The fixture registers a mine prototype and fills one weapon spec, and Fire uses both to
 * launch a mine at ground height for a unit. A test then calls HandleUniverseTick or TakeHit
 * itself and reads the mine's fields, where m_hitPoints at 0 means that it burst. Expected
 * lifetimes, speeds and first steps come from the spec, so changing its numbers changes the tests.
 */
#include <cmath>
#include <string>
#include <vector>

#include "Battle.h"
#include "UnitFixture.h"
#include "frame/ExitCodes.h"
#include "platform/process/DebugOutput.h"
#include "render/Terrain.h"
#include "sides/HumanPlayer.h"
#include "units/MoleMine.h"

namespace {

std::vector<std::string> gDebugTexts;
void CollectDebugText(const char* text) {
    // The text is copied into a string, so it can be checked after the caller's buffer has gone.
    gDebugTexts.push_back(text);
}

class MoleMineTest : public UnitTest {
protected:
    void SetUp() override {
        UnitTest::SetUp();
        battle::FileSides();
        gCurrentTick = 1000;
        const float extents[3] = {30.0f, 30.0f, 60.0f};
        // Fire takes kKindMoleTorpedo with 0, the same pair as here, so this has to run before the
        // first launch.
        ObjectBank::AddPrototype(kKindMoleTorpedo, 0,
                                 new MoleTorpedo(extents, 60.0f, nullptr, 0, new scenario::TestArt()),
                                 CopyMoleTorpedo);
        m_spec.m_shotKind = kKindMoleTorpedo;
        m_spec.m_speed = 40.0f;
        m_spec.m_lifeTicks = 100;
        m_spec.m_damage = 10;
        m_spec.m_blastDamage = 20;
        m_spec.m_blastSize = 1;
        m_spec.m_blastScale = 200.0f;
        m_spec.m_impactSound = -1;
    }
    void TearDown() override {
        // Tests that make a grid leave it to be freed here, which also covers a test that a failed
        // assertion ended early.
        if (gTerrainCells) FreeTerrainGrid();
        UnitTest::TearDown();
    }
    // A mine fired by the owner from (x, z) heading along the yaw.
    MoleTorpedo* Fire(BasicObject* owner, float x, float z, int32_t yaw = 0) {
        auto* mine = static_cast<MoleTorpedo*>(ObjectBank::Take(kKindMoleTorpedo, 0));
        Player* side = gPlayerTable[owner->Side()];
        const float at[3] = {x, 0.0f, z};
        // The launch reads the owner's target, so a test that wants a hunting mine sets the target
        // before calling Fire. The id comes from the same side that receives the mine below.
        mine->LaunchFromMount(side->NewObjectId(), at, yaw, 0, 0, &m_spec, owner);
        side->AddObject(mine);
        return mine;
    }
    // Ticks the mine until it leaves play; the number of ticks it lived.
    static int32_t RunOut(MoleTorpedo* mine, int32_t most = 1000) {
        const int32_t start = gCurrentTick;
        while (mine->m_hitPoints > 0 && gCurrentTick - start < most) {
            mine->HandleUniverseTick();
            ++gCurrentTick;
        }
        // The tick is raised once more after the mine bursts, hence the 1 taken off. Started at
        // 1000 and burst during tick 1100, the loop ends at 1101 and the result is 100. A mine
        // that never bursts gives most - 1.
        return gCurrentTick - 1 - start;
    }
    WeaponSpec m_spec;
};

TEST_F(MoleMineTest, BurstsAtTheEndOfItsLifeTwiceAsLongWithATarget) {
    TestUnit* wraith = Place(0, 20000.0f, 20000.0f, kKindWraith);
    MoleTorpedo* alone = Fire(wraith, 20000.0f, 30000.0f);
    EXPECT_EQ(alone->m_life, 100);
    // Counted after the launch, so the one extra explosion can only come from the run.
    const int32_t blasts = scenario::CountLive(kKindExplosion);
    EXPECT_EQ(RunOut(alone), 100);
    EXPECT_EQ(scenario::CountLive(kKindExplosion), blasts + 1);
    EXPECT_EQ(alone->m_life, 0);

    // The target stands 90000 ahead, while 200 ticks at 40 cover only 8000, so the mine ends by
    // its age and not by reaching anything.
    TestUnit* far = Place(4, 20000.0f, 120000.0f);
    wraith->m_target = far;
    // The id goes with the pointer, because a mine drops a target whose id no longer matches.
    wraith->m_targetId = far->m_id;
    MoleTorpedo* hunting = Fire(wraith, 20000.0f, 30000.0f);
    EXPECT_EQ(hunting->m_target, far);
    EXPECT_EQ(RunOut(hunting), 200);
}

TEST_F(MoleMineTest, SteersOnATurningCircleOf1000) {
    EXPECT_EQ(Fire(Place(0, 5000.0f, 5000.0f, kKindWraith), 5000.0f, 6000.0f)->m_turnLimit, 13);
    // A target square to its right: it turns 13 a tick toward it, never more.
    TestUnit* wraith = Place(0, 20000.0f, 20000.0f, kKindWraith);
    // In three ticks the mine covers only 120 of the 20000 to the target, so the bearing stays far
    // to the side and each turn is held at the limit.
    TestUnit* target = Place(4, 40000.0f, 30000.0f);
    wraith->m_target = target;
    wraith->m_targetId = target->m_id;
    MoleTorpedo* mine = Fire(wraith, 20000.0f, 30000.0f, 0);
    for (int32_t expected : {13, 26, 39}) {
        mine->HandleUniverseTick();
        ++gCurrentTick;
        EXPECT_NEAR(mine->m_yaw, expected, 1);
        // The velocity has to turn with the yaw without changing its length, which is the spec's
        // speed.
        EXPECT_NEAR(std::hypot(mine->m_velocity[0], mine->m_velocity[2]), 40.0f, 0.5f);
    }
    // A target that went (its id changed) is dropped, and the mine runs straight on.
    target->m_id = 0;
    const int16_t yaw = mine->m_yaw;
    mine->HandleUniverseTick();
    EXPECT_EQ(mine->m_target, nullptr);
    EXPECT_EQ(mine->m_yaw, yaw);
}

TEST_F(MoleMineTest, HomesOnTheSidesLockOnlyForTheHumanSides) {
    TestUnit* enemy = Place(4, 40000.0f, 30000.0f);
    auto* human = static_cast<HumanPlayer*>(gPlayerTable[0]);
    // The lock is set on the player alone. The Wraith that fires has no target, so the launch
    // finds none and the mine takes the lock up in its first tick.
    human->m_target = enemy;
    human->m_targetId = enemy->m_id;
    MoleTorpedo* mine = Fire(Place(0, 20000.0f, 20000.0f, kKindWraith), 20000.0f, 30000.0f);
    EXPECT_EQ(mine->m_life, 100); // the lock is not the launcher's target
    mine->HandleUniverseTick();
    EXPECT_EQ(mine->m_target, enemy);
    EXPECT_GT(mine->m_yaw, 0);

    TestUnit* natives = Place(5, 20000.0f, 50000.0f);
    MoleTorpedo* stray = Fire(natives, 60000.0f, 30000.0f, 512);
    // Side 0 still holds its lock on the enemy during these ticks, so a mine that ignored whose
    // side it was on would pick it up and turn.
    for (int32_t i = 0; i < 20; ++i) stray->HandleUniverseTick();
    EXPECT_EQ(stray->m_target, nullptr);
    EXPECT_EQ(stray->m_yaw, 512);
}

TEST_F(MoleMineTest, OnlyAnotherWraithsShotSetsItOff) {
    TestUnit* wraith = Place(0, 20000.0f, 20000.0f, kKindWraith);
    TestUnit* otherWraith = Place(1, 40000.0f, 20000.0f, kKindWraith);
    TestUnit* tank = Place(4, 60000.0f, 20000.0f);
    struct Case {
        const char* name;
        TestUnit* shooter;
        bool setsOff;
    };
    const Case cases[] = {{"its own Wraith", wraith, false},
                          {"a computer unit", tank, false},
                          {"another Wraith", otherWraith, true}};
    for (const Case& c : cases) {
        // Each case gets a fresh mine from the same Wraith, so only the shooter differs.
        MoleTorpedo* mine = Fire(wraith, 30000.0f, 30000.0f);
        Shot shot;
        shot.m_owner = c.shooter;
        shot.m_ownerId = c.shooter->m_id;
        mine->TakeHit(&shot, 0.0f, 0.0f, 0.0f, mine->m_position);
        EXPECT_EQ(mine->m_hitPoints == 0, c.setsOff) << c.name;
        // A mine that did not burst is still in play and has to be taken out before the next case.
        if (mine->m_hitPoints > 0) mine->Remove();
    }
}

TEST_F(MoleMineTest, RunsOnOnlyWhenWhatItHitDied) {
    TestUnit* wraith = Place(0, 20000.0f, 20000.0f, kKindWraith);
    // The hit points are what the soldier has left when the mine meets it: with 0 the mine runs
    // on, with 5 it bursts.
    for (const int32_t left : {0, 5}) {
        MoleTorpedo* mine = Fire(wraith, 30000.0f, 30000.0f);
        Thing soldier(kKindSoldier, kFlagUnit, 30000.0f, 30100.0f);
        soldier.m_hitPoints = left;
        mine->TakeHit(&soldier, 0.0f, 0.0f, 0.0f, soldier.m_position);
        EXPECT_EQ(mine->m_hitPoints > 0, left == 0) << left;
        if (mine->m_hitPoints > 0) mine->Remove();
    }
    // Anything that is neither a shot, a unit nor a structure is passed.
    MoleTorpedo* mine = Fire(wraith, 30000.0f, 30000.0f);
    // The flags of 0 are what set the puff apart from the soldier above, which carries kFlagUnit.
    Thing puff(kKindSmokePuff, 0, 30000.0f, 30100.0f);
    mine->TakeHit(&puff, 0.0f, 0.0f, 0.0f, puff.m_position);
    EXPECT_GT(mine->m_hitPoints, 0);
    mine->Remove();
}

TEST_F(MoleMineTest, BurstsOnHardCellsButNotOnWater) {
    ASSERT_TRUE(NewTerrainGrid());
    TestUnit* wraith = Place(0, 20000.0f, 20000.0f, kKindWraith);
    struct Case {
        uint8_t flags;
        bool bursts;
    };
    // Either liquid flag outweighs the solid one. The cases write the same cell and replace its
    // flags whole, so nothing carries over from the case before.
    for (const Case c : {Case{kTerrainSolid, true}, Case{kTerrainSolid | kTerrainLiquidA, false},
                         Case{kTerrainSolid | kTerrainLiquidB, false}, Case{0, false}}) {
        // The mine's first step lands it on the cell in front of it.
        TerrainCellAt(30000 >> kCellShift, 30040 >> kCellShift).flags = c.flags;
        MoleTorpedo* mine = Fire(wraith, 30000.0f, 30000.0f);
        mine->HandleUniverseTick();
        ++gCurrentTick;
        EXPECT_EQ(mine->m_hitPoints == 0, c.bursts) << int(c.flags);
        if (mine->m_hitPoints > 0) mine->Remove();
    }
}

// A gunship's mine falls toward its target, lands and then runs on the ground; without a target
// there is nothing to steer it down and it stays aloft.
TEST_F(MoleMineTest, ADroppedMineFallsToItsTargetAndLandsOrStaysAloftWithout) {
    for (bool targeted : {true, false}) {
        SCOPED_TRACE(targeted ? "with a target" : "without a target");
        TestUnit* aav = Place(4, 20000.0f, 20000.0f, kKindAav);
        TestUnit* tank = Place(1, 30000.0f, 40000.0f);
        if (targeted) {
            aav->m_target = tank;
            aav->m_targetId = tank->m_id;
        }
        // Launched by hand and not with Fire, which puts a mine at height 0, while this one has to
        // start 3000 up.
        auto* mine = static_cast<MoleTorpedo*>(ObjectBank::Take(kKindMoleTorpedo, 0));
        const float at[3] = {30000.0f, 3000.0f, 30000.0f};
        mine->LaunchFromMount(gPlayerTable[4]->NewObjectId(), at, 0, 0, 0, &m_spec, aav);
        gPlayerTable[4]->AddObject(mine);
        EXPECT_EQ(mine->m_dropped, 1);
        EXPECT_EQ(mine->m_target, targeted ? tank : nullptr);
        float lowest = mine->m_position[1];
        // With a target the loop ends as soon as the mine lands, and the 60 is only a bound.
        // Without one it runs all 60 ticks, and the height must not change in any of them.
        for (int32_t i = 0; i < 60 && mine->m_dropped; ++i) {
            mine->HandleUniverseTick();
            ++gCurrentTick;
            if (targeted) {
                EXPECT_LT(mine->m_position[1], lowest);
            } else {
                EXPECT_EQ(mine->m_position[1], lowest);
            }
            lowest = mine->m_position[1];
        }
        EXPECT_EQ(mine->m_dropped, targeted ? 0 : 1);
        if (targeted) {
            EXPECT_FLOAT_EQ(mine->m_position[1], MoleTorpedo::kGroundClearance);
            // One more tick after the landing shows that the mine keeps its clearance and does not
            // go on sinking.
            mine->HandleUniverseTick();
            EXPECT_FLOAT_EQ(mine->m_position[1], MoleTorpedo::kGroundClearance);
        }
        // The next pass puts its own units on the same spots, so both units and the mine have to
        // go first.
        mine->Remove();
        aav->Remove();
        tank->Remove();
    }
}

TEST_F(MoleMineTest, NothingIsDrawnOverWater) {
    ASSERT_TRUE(NewTerrainGrid());
    MoleTorpedo* mine = Fire(Place(0, 20000.0f, 20000.0f, kKindWraith), 30000.0f, 30000.0f);
    auto* art = static_cast<scenario::TestArt*>(mine->m_art);
    // The first draw, over a cell not marked as liquid, shows that the counter works; otherwise a
    // count that stays put over water would prove nothing.
    mine->Draw();
    EXPECT_EQ(art->m_draws, 1);
    // The mine has not been ticked, so the cell under it is still the one it was launched on.
    TerrainCellAt(30000 >> kCellShift, 30000 >> kCellShift).flags = kTerrainLiquidA;
    mine->Draw();
    EXPECT_EQ(art->m_draws, 1);
    mine->Remove();
}

TEST_F(MoleMineTest, AMissingHumpModelEndsTheProgramSayingWhy) {
    gDebugTexts.clear();
    plat::SetDebugOutputSink(CollectDebugText);
    int32_t code = 0;
    // The end of the program reaches the test as a ProcessExit exception that carries the exit
    // code. If nothing is thrown, code stays 0 and the checks below fail.
    try {
        LoadMoleMineHumpModel(); // no resource pack is open
    } catch (const plat::ProcessExit& e) {
        code = e.code;
    }
    // The sink is taken back before the checks, since a failed ASSERT would leave the test with it
    // still in place.
    plat::SetDebugOutputSink(nullptr);
    EXPECT_EQ(code, kExitNoMoleHumpModel);
    EXPECT_NE(code, 0);
    ASSERT_FALSE(gDebugTexts.empty());
    EXPECT_EQ(gDebugTexts.back(), "Could not find mole mine hump model\n");
}

} // namespace
