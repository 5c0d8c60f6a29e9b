#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <vector>

#include "EffectsFixture.h"
#include "frame/LittleEndian.h"
#include "frame/SaveStream.h"
#include "objects/AnvilShot.h"
#include "objects/Explosion.h"
#include "objects/GroundMine.h"
#include "objects/MineLayerDrone.h"
#include "objects/MineShot.h"
#include "objects/MortarShell.h"
#include "objects/WeaponMount.h"
#include "world/Mover.h"
#include "world/ObjectKinds.h"
#include "world/PassabilityGrid.h"
#include "world/RandomTable.h"

using namespace effects;

namespace {

constexpr int32_t kSide = 1;

// A weapon of the kind with the life, speed and blast damage given.
void Arm(WeaponSpec& spec, int32_t kind, int32_t life, int32_t speed, int32_t blast) {
    const int32_t p[WeaponSpec::kParameterCount] = {kind, 0, 40,    speed, 20, life, 3,
                                                    -1,   2, blast, 1,     -1, 100,  0};
    spec.Set(p);
}

// Distinct explosions the side has made, counted tick by tick by id (the bank hands instances out
// again).
struct BlastCounter {
    std::set<int32_t> seen;
    void Look() {
        for (Explosion* e : MadeBy<Explosion>(kSide)) seen.insert(e->m_id);
    }
};

template <typename T> int32_t Count(int32_t side) {
    int32_t n = 0;
    for (BasicObject* o = gPlayerTable[side]->m_statics.m_sideNext; o; o = o->m_sideNext)
        n += dynamic_cast<T*>(o) && o->m_hitPoints > 0;
    return n + static_cast<int32_t>(MadeBy<T>(side).size());
}

} // namespace

class MineWeaponsTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        MakeGround(0);
        ClearPassabilityGrid();
        for (uint8_t kind :
             {kKindGroundMine, kKindMineLayerDrone, kKindMineShot, kKindMortarShell, kKindAnvilShot})
            ObjectBank::AddPlainPrototype(kind, 0, 0, kind != kKindGroundMine);
        Arm(m_landMines, kKindGroundMine, 300, 0, 80);
        Arm(m_droneMines, kKindGroundMine, 0, 0, 60);
        Arm(m_general, kKindGroundMine, 0, 0, 40);
        Arm(m_drone, kKindMineLayerDrone, 14, 40, 30);
        m_human = static_cast<HumanPlayer*>(gPlayerTable[kSide]);
        m_human->m_mineWeapon = &m_landMines;
        m_human->m_wraithSpecs[16] = &m_droneMines;
        m_human->m_weaponSpecs[8] = &m_general;
        gCurrentPlayer = m_human;
        gCurrentTick = 1000;
    }
    void TearDown() override {
        m_human->m_mineWeapon = nullptr;
        m_human->m_wraithSpecs[16] = nullptr;
        m_human->m_weaponSpecs[8] = nullptr;
        gCurrentPlayer = nullptr;
        EffectsTest::TearDown();
    }
    GroundMine* Lay(float x, float y, float z, WeaponSpec* spec, int32_t placer = kKindWraith) {
        auto* mine = dynamic_cast<GroundMine*>(ObjectBank::Take(kKindGroundMine, 0));
        EXPECT_NE(mine, nullptr);
        const float at[3] = {x, y, z};
        EXPECT_EQ(mine->Deploy(m_human->NewObjectId(), at, 0, 0, 0, spec, placer), 1);
        m_human->AddObject(mine);
        return mine;
    }
    MineLayerDrone* LaunchDrone(float x, float y, float z) {
        auto* drone = dynamic_cast<MineLayerDrone*>(ObjectBank::Take(kKindMineLayerDrone, 0));
        EXPECT_NE(drone, nullptr);
        const float at[3] = {x, y, z};
        drone->Launch(m_human->NewObjectId(), at, 0, 0, 0, &m_drone, nullptr);
        m_human->AddObject(drone);
        return drone;
    }
    WeaponSpec m_landMines, m_droneMines, m_general, m_drone;
    HumanPlayer* m_human = nullptr;
};

// A mine sits on the ground whatever height it was given; with a life it goes off by itself exactly
// that many ticks after it was laid, with a life of 0 never.
TEST_F(MineWeaponsTest, AMineLiesOnTheGroundAndGoesOffWhenItsLifeHasPassed) {
    GroundMine* timed = Lay(40000.0f, 999.0f, 40000.0f, &m_landMines);
    GroundMine* waiting = Lay(50000.0f, -50.0f, 50000.0f, &m_droneMines);
    EXPECT_EQ(timed->m_position[1], 0.0f);
    EXPECT_EQ(waiting->m_position[1], 0.0f);
    EXPECT_EQ(timed->m_deployTick, 1000);
    const int32_t id = timed->m_id;
    Tick(300); // ticks 1000 to 1299
    EXPECT_EQ(timed->m_id, id);
    Tick();
    EXPECT_NE(timed->m_id, id) << "gone on tick 1300";
    const auto blasts = MadeBy<Explosion>(kSide);
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_EQ(blasts[0]->m_damage, 80);
    EXPECT_EQ(blasts[0]->m_sourceKind, kKindWraith);
    Tick(3000);
    EXPECT_GT(waiting->m_hitPoints, 0);
}

TEST_F(MineWeaponsTest, AnythingThatHitsAMineSetsItOff) {
    GroundMine* mine = Lay(40000.0f, 0.0f, 40000.0f, &m_general, kKindSoldier);
    Target passer(kKindAITank, 4, 40000.0f, 40000.0f);
    mine->TakeHit(&passer, 0.0f, 0.0f, 0.0f, mine->m_position);
    EXPECT_EQ(mine->m_hitPoints, 0);
    const auto blasts = MadeBy<Explosion>(kSide);
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_EQ(blasts[0]->m_damage, 40);
    EXPECT_EQ(blasts[0]->m_sourceKind, kKindSoldier);
}

// A land-mine dropper records the Wraith's kind as the layer, whoever carries it: the strategist's
// dropper too, so its mines' blasts read as the Wraith's.
TEST_F(MineWeaponsTest, ADroppersMineNamesTheWraithAsItsLayerWhoeverCarriesIt) {
    const float muzzle[3] = {0.0f, 0.0f, -100.0f};
    for (uint8_t carrier : {kKindWraith, kKindUnitBuildingGroup}) {
        Target owner(carrier, kSide, 40000.0f, 40000.0f);
        AimedWeaponMount dropper(&owner, &m_landMines, -1, muzzle);
        Matrix34 pose;
        MakePoseMatrix(&pose, 0, 0, 0, owner.m_position);
        dropper.Launch(muzzle, &pose, 0, 0, 0);
        auto* mine = dynamic_cast<GroundMine*>(m_human->m_statics.m_sideNext);
        ASSERT_NE(mine, nullptr) << int{carrier};
        EXPECT_EQ(mine->m_placerKind, kKindWraith) << int{carrier};
        mine->Remove();
    }
}

// A point from a script, a level or a peer may lie anywhere: outside the world the mine is not laid.
TEST_F(MineWeaponsTest, AMinePointOutsideTheWorldLaysNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float points[][3] = {
        {-1.0f, 0.0f, 100.0f}, {100.0f, 0.0f, 131072.0f}, {nan, 0.0f, 100.0f}, {1e30f, 0.0f, 5.0f}};
    for (const auto& p : points) {
        auto* mine = dynamic_cast<GroundMine*>(ObjectBank::Take(kKindGroundMine, 0));
        ASSERT_NE(mine, nullptr);
        EXPECT_EQ(mine->Deploy(m_human->NewObjectId(), p, 0, 0, 0, &m_general, kKindWraith), 0) << p[0];
        EXPECT_EQ(mine->m_hitPoints, 0);
        ObjectBank::Return(mine);
    }
}

// The record names the mine's weapon among its side's; a loaded mine takes its side's weapon of that
// choice. Records without the marker choose by the value itself; a choice that names none of the
// side's mine weapons leaves the loaded mine's weapon as it was.
TEST_F(MineWeaponsTest, ASavedMineKeepsItsWeaponChoiceAndAnUnknownChoiceKeepsTheWeapon) {
    struct Case {
        WeaponSpec* laidWith;
        bool marked;
        int32_t written; // the choice (marked) or the old value
        WeaponSpec* loadedWith;
    } cases[] = {
        {&m_landMines, true, -1, &m_landMines}, {&m_droneMines, true, -1, &m_droneMines},
        {&m_general, true, -1, &m_general},     {&m_general, false, 5, &m_general},
        {&m_general, false, 0, &m_landMines},   {&m_general, true, 4, &m_droneMines},
        {&m_general, true, -7, &m_droneMines},
    };
    const int32_t expectedChoice[] = {kMineSpecLandMine, kMineSpecDrone, kMineSpecGeneral};
    int32_t row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(row);
        GroundMine* mine = Lay(40000.0f, 0.0f, 40000.0f + 200.0f * row, c.laidWith);
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        SaveStream out;
        out.m_file = f;
        if (c.written == -1) {
            mine->Save(out);
            EXPECT_EQ(MineSpecChoiceOf(m_human, c.laidWith), expectedChoice[row]);
            // The record ends: the placer kind as a tagged 8-bit value, the marker, the choice.
            constexpr uint32_t kTagChar = 0xFEDCBA91;
            constexpr long kPlacerFromEnd = 5 + 8 + 8;
            uint8_t tail[kPlacerFromEnd];
            ASSERT_EQ(std::fseek(f, -kPlacerFromEnd, SEEK_END), 0);
            ASSERT_EQ(std::fread(tail, 1, sizeof tail, f), sizeof tail);
            EXPECT_EQ(Le32(tail), kTagChar);
            EXPECT_EQ(tail[4], kKindWraith);
        } else {
            mine->BasicObject::Save(out);
            out.WriteInt(mine->m_deployTick).WriteChar(static_cast<char>(mine->m_placerKind));
            if (c.marked) out.WriteUInt(kMineSaveMarker);
            out.WriteInt(c.written);
        }
        std::rewind(f);
        auto* loaded = dynamic_cast<GroundMine*>(ObjectBank::Take(kKindGroundMine, 0));
        loaded->m_spec = &m_droneMines; // what the mine held before its record was read
        SaveStream in;
        in.m_file = f;
        EXPECT_EQ(loaded->Load(in), 1);
        EXPECT_EQ(in.m_failed, 0);
        EXPECT_EQ(loaded->m_spec, c.loadedWith);
        EXPECT_EQ(loaded->m_deployTick, 1000);
        EXPECT_EQ(loaded->m_placerKind, kKindWraith);
        std::fclose(f);
        loaded->m_id = kIdSideMask;
        loaded->Remove();
        ++row;
    }
}

// The mine shot's arc starts at the drone and meets the landing point's height, also where dx + dz is
// 0 or nearly so and the slope term cannot be divided out.
TEST_F(MineWeaponsTest, AMineShotArcsOntoItsLandingPointFromEveryDirection) {
    const float start[3] = {40000.0f, 700.0f, 40000.0f};
    const float offsets[][2] = {{1500.0f, 800.0f}, {-900.0f, 2000.0f}, {1200.0f, -1200.0f},
                                {-700.0f, 700.4f}, {0.0f, -3000.0f},   {-2500.0f, -10.0f}};
    for (const auto& o : offsets) {
        SCOPED_TRACE(o[0]);
        auto* shot = dynamic_cast<MineShot*>(ObjectBank::Take(kKindMineShot, 0));
        ASSERT_NE(shot, nullptr);
        const float landing[3] = {start[0] + o[0], 0.0f, start[2] + o[1]};
        const float d = std::sqrt(o[0] * o[0] + o[1] * o[1]);
        shot->Launch(m_human->NewObjectId(), start, landing, d, &m_droneMines, nullptr);
        m_human->AddObject(shot);
        EXPECT_NEAR(shot->ArcHeight(start[0], start[2]), start[1], 0.01f);
        EXPECT_NEAR(shot->ArcHeight(landing[0], landing[2]), 0.0f, 0.5f);
        EXPECT_GT(shot->ArcHeight(start[0] + o[0] / 2, start[2] + o[1] / 2), start[1] / 2);
        // 35 units a tick, 5 % faster each tick.
        const float x0 = shot->m_position[0], z0 = shot->m_position[2];
        Tick();
        EXPECT_NEAR(std::hypot(shot->m_position[0] - x0, shot->m_position[2] - z0), 35.0f * 1.05f, 0.01f);
        const int32_t mines = Count<GroundMine>(kSide);
        Tick(200);
        EXPECT_EQ(shot->m_hitPoints, 0);
        ASSERT_EQ(Count<GroundMine>(kSide), mines + 1);
    }
}

// Spin-up, hover 500 above the ground, fourteen throws (every 17 ticks at the most) and one last mine
// under itself; its own mine shots never set it off, nor it them. The last mine needs room: a thrown
// mine that landed within reach of the drone's point keeps it in the bank. The runs start at table
// places chosen so that both outcomes occur.
TEST_F(MineWeaponsTest, ADroneHoversThrowsItsMinesAndLeavesOneLast) {
    RefillRandomTable();
    bool lastLaid = false, lastRefused = false;
    for (int32_t startIndex = 0; startIndex < 1024 && !(lastLaid && lastRefused); startIndex += 97) {
        SCOPED_TRACE(startIndex);
        gRandomIndex = startIndex;
        const int32_t minesBefore = Count<GroundMine>(kSide);
        MineLayerDrone* drone = LaunchDrone(60000.0f, 50.0f, 60000.0f);
        const int32_t id = drone->m_id;
        std::set<int32_t> thrown;
        std::vector<std::array<float, 2>> landings;
        int32_t lastThrow = -100, closestThrows = 1000;
        bool hovered = false;
        float at[2] = {0.0f, 0.0f};
        for (int32_t t = 0; t < 2100 && drone->m_id == id; ++t) {
            at[0] = drone->m_position[0];
            at[1] = drone->m_position[2];
            Tick();
            for (MineShot* s : MadeBy<MineShot>(kSide)) {
                if (thrown.insert(s->m_id).second) {
                    closestThrows = std::min(closestThrows, gCurrentTick - lastThrow);
                    lastThrow = gCurrentTick;
                    landings.push_back({s->m_landing[0], s->m_landing[2]});
                }
                if (drone->m_id != id) continue;
                s->TakeHit(drone, 0.0f, 0.0f, 0.0f, s->m_position);
                drone->TakeHit(s, 0.0f, 0.0f, 0.0f, drone->m_position);
                ASSERT_EQ(drone->m_id, id);
                ASSERT_GT(s->m_hitPoints, 0);
            }
            if (drone->m_id == id && t > 150) {
                EXPECT_NEAR(drone->m_position[1], 500.0f, 100.0f);
                hovered = true;
            }
        }
        EXPECT_TRUE(hovered);
        ASSERT_NE(drone->m_id, id);
        EXPECT_EQ(static_cast<int32_t>(thrown.size()), 14);
        EXPECT_GE(closestThrows, 17);
        Tick(200); // the last shots land

        // The last mine lies exactly under the drone's last point, unless a thrown one blocks it.
        const float reach = 2.0f * 60.0f; // a mine's radius and another's
        bool blocked = false;
        for (const auto& l : landings) blocked = blocked || std::hypot(l[0] - at[0], l[1] - at[1]) <= reach;
        int32_t underDrone = 0;
        for (BasicObject* o = m_human->m_statics.m_sideNext; o; o = o->m_sideNext)
            underDrone += dynamic_cast<GroundMine*>(o) && o->m_hitPoints > 0 && o->m_position[0] == at[0] &&
                          o->m_position[2] == at[1];
        EXPECT_EQ(underDrone, blocked ? 0 : 1);
        EXPECT_EQ(Count<GroundMine>(kSide) - minesBefore, blocked ? 14 : 15);
        (blocked ? lastRefused : lastLaid) = true;
        // The next run starts on clear ground.
        while (BasicObject* o = m_human->m_statics.m_sideNext) o->Remove();
    }
    EXPECT_TRUE(lastLaid);
    EXPECT_TRUE(lastRefused);
}

// A throw toward a blocked cell uses its two draws and is not counted.
TEST_F(MineWeaponsTest, AThrowTowardABlockedCellIsSkippedButDraws) {
    MineLayerDrone* drone = LaunchDrone(60000.0f, 500.0f, 60000.0f);
    for (int32_t x = 0; x < 256; ++x)
        for (int32_t z = 0; z < 256; ++z) SetPlacementBit(x, z, kPlacementSet);
    const int32_t index = gRandomIndex;
    EXPECT_EQ(drone->DropMine(), 0);
    EXPECT_EQ(gRandomIndex, (index + 2) % 1024);
    EXPECT_EQ(drone->m_minesLaid, 0);
    EXPECT_TRUE(MadeBy<MineShot>(kSide).empty());
}

TEST_F(MineWeaponsTest, AMortarPitchIsLoweredBy113ButNotBelowMinus70) {
    const int32_t cases[][2] = {{0, -70}, {42, -70}, {43, -70}, {44, -69}, {200, 87}, {2000, -70}};
    for (const auto& c : cases) EXPECT_EQ(MortarLaunchPitch(c[0]), c[1]) << c[0];
}

// One shell on dry ground: its own blast, three children and a grandchild of each; on water or lava
// only the spray.
TEST_F(MineWeaponsTest, OneMortarShotMakesSevenExplosionsOnDryGroundAndNoneInWater) {
    WeaponSpec shell;
    Arm(shell, kKindMortarShell, 1000, 60, 50);
    for (const bool wet : {false, true}) {
        SCOPED_TRACE(wet);
        MakeGround(wet ? kTerrainLiquid : 0);
        Target owner(kKindWraith, kSide, 30000.0f, 30000.0f);
        auto* fired = dynamic_cast<MortarShell*>(ObjectBank::Take(kKindMortarShell, 0));
        const float at[3] = {40000.0f, 300.0f, 40000.0f};
        fired->LaunchFromMount(m_human->NewObjectId(), at, 300, 200, 0, &shell, &owner);
        m_human->AddObject(fired);
        EXPECT_EQ(fired->m_generation, 2);
        BlastCounter blasts;
        int32_t shells = 0;
        std::set<int32_t> seenShells; // by id: the bank hands instances out again
        for (int32_t t = 0; t < 600; ++t) {
            Tick();
            blasts.Look();
            for (MortarShell* s : MadeBy<MortarShell>(kSide)) seenShells.insert(s->m_id);
        }
        shells = static_cast<int32_t>(seenShells.size());
        EXPECT_EQ(static_cast<int32_t>(blasts.seen.size()), wet ? 0 : 7);
        EXPECT_EQ(shells, wet ? 1 : 7);
        EXPECT_TRUE(MadeBy<MortarShell>(kSide).empty());
        owner.Remove();
    }
}

// The anvil starts 5000 over its point: above the locked target and following it, or 2500 ahead of an
// unlocked Wraith. It crushes on through what it meets and its shadow grows as it falls.
TEST_F(MineWeaponsTest, AnAnvilFallsOnItsTargetThroughWhatItMeets) {
    WeaponSpec anvil;
    Arm(anvil, kKindAnvilShot, 1000, 100, 70);
    Target wraith(kKindWraith, kSide, 30000.0f, 30000.0f);
    const float muzzle[3] = {30000.0f, 100.0f, 30000.0f};
    auto* unlocked = dynamic_cast<AnvilShot*>(ObjectBank::Take(kKindAnvilShot, 0));
    unlocked->LaunchFromMount(m_human->NewObjectId(), muzzle, 512, 0, 0, &anvil, &wraith);
    EXPECT_NEAR(unlocked->m_position[0], 32500.0f, 0.5f);
    EXPECT_NEAR(unlocked->m_position[1], 5100.0f, 0.5f);
    EXPECT_NEAR(unlocked->m_position[2], 30000.0f, 0.5f);
    EXPECT_EQ(unlocked->ShadowSize(), 0.0f);
    unlocked->Remove();

    Target enemy(kKindAITank, 4, 45000.0f, 45000.0f, 50.0f, 100000);
    Target inTheWay(kKindAITank, 4, 45300.0f, 45000.0f, 50.0f, 100000);
    inTheWay.m_position[1] = 2000.0f;
    m_human->m_target = &enemy;
    m_human->m_targetId = enemy.m_id;
    auto* locked = dynamic_cast<AnvilShot*>(ObjectBank::Take(kKindAnvilShot, 0));
    locked->LaunchFromMount(m_human->NewObjectId(), muzzle, 0, 0, 0, &anvil, &wraith);
    m_human->AddObject(locked);
    EXPECT_NEAR(locked->m_position[1], 5000.0f, 0.5f);
    const int32_t id = locked->m_id;
    float lastShadow = 0.0f;
    for (int32_t t = 0; t < 60 && locked->m_id == id; ++t) {
        Unregister(&enemy);
        enemy.m_position[0] += 10.0f; // it follows the target across
        Register(&enemy);
        inTheWay.m_position[0] = enemy.m_position[0];
        Unregister(&inTheWay);
        Register(&inTheWay);
        Tick();
        if (locked->m_id != id) break;
        EXPECT_NEAR(locked->m_position[0], enemy.m_position[0], 0.5f);
        EXPECT_GE(locked->ShadowSize(), lastShadow);
        lastShadow = locked->ShadowSize();
    }
    EXPECT_NE(locked->m_id, id) << "landed";
    EXPECT_GT(lastShadow, 0.0f);
    EXPECT_GT(inTheWay.m_hitsTaken, 0) << "crushed on the way down";
    m_human->m_target = nullptr;
    m_human->m_targetId = 0;
}
