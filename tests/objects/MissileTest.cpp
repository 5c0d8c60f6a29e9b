#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "EffectsFixture.h"
#include "objects/Flare.h"
#include "objects/MissileKinds.h"
#include "sides/HumanPlayer.h"
#include "units/AI.h"
#include "world/ObjectKinds.h"
#include "world/RandomTable.h"

using namespace effects;

namespace {

// Missiles of life 200 at speed 40; what they prefer is units.
WeaponSpec& Rocket(uint8_t kind) {
    static WeaponSpec spec;
    const int32_t p[WeaponSpec::kParameterCount] = {kind, 0, 40, 40, 20, 200, 3, -1, 2, 50, 0, -1, 100, 0x40};
    spec.Set(p);
    return spec;
}

void FileMissiles() {
    const float extents[3] = {5, 5, 20};
    for (uint8_t kind :
         {kKindMissile, kKindCupidMissile, kKindHelixMissile, kKindHiveMissile, kKindTomahawkMissile}) {
        ObjectBank::CopyConstructor copy = nullptr;
        BasicObject* prototype = MakeMissilePrototype(kind, extents, 20.0f, nullptr, 0, new TestArt(), &copy);
        ObjectBank::AddPrototype(kind, 0, prototype, copy);
    }
}

// A missile of side 1 launched as its side's walk would launch it.
template <typename T = Missile>
T* Launch(uint8_t kind, BasicObject* owner, const float* at, int32_t yaw, int32_t pitch = 0) {
    auto* missile = static_cast<T*>(ObjectBank::Take(kind, 0));
    gCurrentPlayer = gPlayerTable[1];
    missile->LaunchFromMount(gPlayerTable[1]->NewObjectId(), at, yaw, pitch, 0, &Rocket(kind), owner);
    gCurrentPlayer = nullptr;
    gPlayerTable[1]->AddObject(missile);
    return missile;
}

// A unit of a side at (x, y, z) that missiles may take for a target.
struct Mark : Target {
    Mark(int32_t side, float x, float y, float z) : Target(kKindAITank, side, x, z) {
        m_flags |= kFlagUnit;
        m_position[1] = y;
    }
};

} // namespace

class MissileTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        MakeGround(0);
        FileMissiles();
    }
};

TEST_F(MissileTest, AMissileWithoutALockSearchesEvery8TicksAndStopsSteeringAfter96) {
    Target wraith(kKindWraith, 1, 40000.0f, 30000.0f);
    const float at[3] = {40000.0f, 500.0f, 40000.0f};
    gCurrentTick = 1000;
    Missile* missile = Launch(kKindMissile, &wraith, at, 0);
    // Off to the side of its flight, first out of reach of the cone, then into it.
    Mark mark(2, 40500.0f, 500.0f, 47000.0f);
    Tick(); // the search at the first tick finds the mark in the squares ahead
    ASSERT_EQ(missile->m_target, &mark);
    EXPECT_EQ(missile->m_lastSearchTick, 1000);
    EXPECT_GT(missile->m_velocity[0], 0.0f); // turning toward it
    mark.m_position[0] = 60000.0f;           // gone from the cone: lost at the next search, 8 ticks on
    Tick(7);
    EXPECT_EQ(missile->m_target, &mark);
    Tick();
    EXPECT_EQ(missile->m_target, nullptr);
    EXPECT_EQ(missile->m_lastSearchTick, 1008);
    // Past 96 ticks it flies straight on, whatever lies ahead.
    gCurrentTick = 1000 + 97;
    const float before[3] = {missile->m_velocity[0], missile->m_velocity[1], missile->m_velocity[2]};
    missile->ApplyGravity();
    EXPECT_EQ(missile->m_lastSearchTick, 1008);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(missile->m_velocity[i], before[i]);
}

TEST_F(MissileTest, ALaunchersTargetIsKeptASamMissileSearchesAfter40TicksAnAavMissileNever) {
    const float at[3] = {40000.0f, 500.0f, 40000.0f};
    Mark target(2, 40000.0f, 500.0f, 60000.0f);
    struct Case {
        uint8_t launcherKind;
        int32_t firstSearch;
        int32_t homing;
    } cases[] = {{kKindSamSite, 1000 + 32, 0xfffffff}, {kKindAav, 0xffffff, 0xffffff}};
    for (const Case& c : cases) {
        AI launcher;
        launcher.m_kind = c.launcherKind;
        launcher.m_id = gPlayerTable[1]->NewObjectId();
        launcher.m_target = &target;
        launcher.m_targetId = target.m_id;
        gCurrentTick = 1000;
        Missile* missile = Launch(kKindMissile, &launcher, at, 0);
        EXPECT_EQ(missile->m_target, &target);
        EXPECT_EQ(missile->m_lastSearchTick, c.firstSearch);
        EXPECT_EQ(missile->m_homingTicks, c.homing);
        EXPECT_EQ(missile->m_targetPos[2], 60000.0f);
        missile->Remove();
    }
}

TEST_F(MissileTest, TheConeDoesNotWrapAtTheYawSeamAndADecoyNeedsNoCone) {
    const float at[3] = {40000.0f, 500.0f, 40000.0f};
    Target wraith(kKindWraith, 1, 40000.0f, 30000.0f);
    // Missile yaw 5: a mark at bearing about 2040 is 8 units off, but only across the seam.
    const float dz = 6000.0f;
    const float dx = dz * std::tan(-8.0f * 3.14159265f / 1024.0f);
    Mark behindSeam(2, 40000.0f + dx, 500.0f, 40000.0f + dz);
    Missile* missile = Launch(kKindMissile, &wraith, at, 5);
    missile->ApplyGravity();
    EXPECT_EQ(missile->m_target, nullptr);
    // Mirrored to bearing 13 it is well inside.
    behindSeam.m_position[0] = 40000.0f - dx;
    missile->m_lastSearchTick = gCurrentTick - Missile::kSearchPeriod;
    missile->ApplyGravity();
    EXPECT_EQ(missile->m_target, &behindSeam);
    // A flare far off the aim is taken nearer than the mark, and then kept without searching.
    behindSeam.m_position[2] = 45000.0f;
    Mark flare(2, 43500.0f, 1500.0f, 41000.0f);
    flare.m_flags |= kFlagDecoy;
    missile->m_lastSearchTick = gCurrentTick - Missile::kSearchPeriod;
    missile->ApplyGravity();
    ASSERT_EQ(missile->m_target, &flare);
    const int32_t searched = missile->m_lastSearchTick;
    gCurrentTick += 3 * Missile::kSearchPeriod;
    missile->ApplyGravity();
    EXPECT_EQ(missile->m_lastSearchTick, searched);
    // An allied unit is never a target.
    flare.m_flags &= ~kFlagDecoy;
    flare.m_flags &= ~kFlagUnit;
    gAlliances[1][2] = gAlliances[2][1] = 1;
    missile->ApplyGravity();
    EXPECT_EQ(missile->m_target, nullptr);
}

TEST_F(MissileTest, ACupidBecomesThreeOneTickAfterLaunch) {
    Target wraith(kKindWraith, 1, 40000.0f, 30000.0f);
    const float at[3] = {40000.0f, 500.0f, 40000.0f};
    gCurrentTick = 50;
    auto* first = Launch<CupidMissile>(kKindCupidMissile, &wraith, at, 0);
    Tick();
    const std::vector<CupidMissile*> all = MadeBy<CupidMissile>(1);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(first->m_position[2], 40000.0f); // it does not move in the tick it splits
    std::vector<float> lifts;
    for (CupidMissile* m : all) {
        EXPECT_EQ(m->m_phase, 1);
        EXPECT_EQ(m->m_launchTick, 50);
        EXPECT_EQ(m->m_velocity[2], 40.0f);
        lifts.push_back(m->m_velocity[1]);
    }
    std::sort(lifts.begin(), lifts.end());
    EXPECT_FLOAT_EQ(lifts[0], -0.025f * 40.0f);
    EXPECT_FLOAT_EQ(lifts[1], 0.0f);
    EXPECT_FLOAT_EQ(lifts[2], 0.025f * 40.0f);
}

TEST_F(MissileTest, AHelixSalvoTakesItsTwelveOffsetsRoundTheMuzzle) {
    // The launcher faces +z; its muzzle is on its right (+x), so the fan opens to +x.
    Target wraith(kKindWraith, 1, 40000.0f, 40000.0f);
    const float muzzle[3] = {40010.0f, 500.0f, 40000.0f};
    const float fractions[12] = {1 / 6.f, 2 / 6.f, 3 / 6.f, 4 / 6.f, 5 / 6.f, 1.f,
                                 5 / 6.f, 4 / 6.f, 3 / 6.f, 2 / 6.f, 1 / 6.f, 0.f};
    for (int32_t i = 0; i < 12; ++i) {
        auto* m = static_cast<HelixMissile*>(ObjectBank::Take(kKindHelixMissile, 0));
        gCurrentPlayer = gPlayerTable[1];
        m->LaunchSpread(gPlayerTable[1]->NewObjectId(), muzzle, 0, 0, 0, &Rocket(kKindHelixMissile), &wraith,
                        fractions[i]);
        gCurrentPlayer = nullptr;
        const float t = (fractions[i] - 0.5f) * 2.0f;
        const float side = 8.0f * 12.0f * (1.0f - std::fabs(t)) * (1.0f - std::fabs(t));
        EXPECT_NEAR(m->m_position[0] - muzzle[0], side, 1e-2) << "missile " << i + 1;
        EXPECT_NEAR(m->m_position[1] - muzzle[1], 96.0f * t, 1e-3) << "missile " << i + 1;
        EXPECT_NEAR(m->m_position[2], muzzle[2], 1e-2);
        EXPECT_EQ(m->m_turnStep, HelixMissile::kTurnStep);
        m->Remove();
    }
}

TEST_F(MissileTest, AHiveClimbs32TicksThenScattersByItsSixDrawsAndHomesOnTheLock) {
    Target wraith(kKindWraith, 1, 40000.0f, 30000.0f);
    Mark locked(2, 40000.0f, 500.0f, 80000.0f);
    auto* human = dynamic_cast<HumanPlayer*>(gPlayerTable[1]);
    ASSERT_NE(human, nullptr);
    human->m_target = &locked;
    human->m_targetId = locked.m_id;
    const float at[3] = {40000.0f, 500.0f, 40000.0f};
    gCurrentTick = 100;
    auto* hive = Launch<HiveMissile>(kKindHiveMissile, &wraith, at, 0);
    EXPECT_EQ(hive->m_target, &locked);
    Tick(33); // ticks 100 to 132: climbing
    EXPECT_EQ(hive->m_phase, 0);
    EXPECT_FLOAT_EQ(hive->m_velocity[1], 33 * HiveMissile::kClimb);
    const int32_t index = gRandomIndex;
    const float before[3] = {hive->m_velocity[0], hive->m_velocity[1], hive->m_velocity[2]};
    hive->ApplyGravity(); // the climb of the switching tick comes first
    const float climbed = hive->m_velocity[1];
    hive->m_velocity[1] = before[1] + HiveMissile::kClimb;
    hive->Advance();
    EXPECT_EQ(hive->m_phase, 1);
    EXPECT_EQ(gRandomIndex, (index + 6) % 1024);
    const float kick[3] = {hive->m_velocity[0] - before[0], hive->m_velocity[1] - climbed,
                           hive->m_velocity[2] - before[2]};
    EXPECT_GE(std::fabs(kick[0]), 30.0f);
    EXPECT_LE(std::fabs(kick[0]), 59.0f);
    EXPECT_GE(std::fabs(kick[1]), 25.0f);
    EXPECT_LE(std::fabs(kick[1]), 49.0f);
    EXPECT_GE(std::fabs(kick[2]), 30.0f);
    EXPECT_LE(std::fabs(kick[2]), 59.0f);
    human->m_target = nullptr;
}
