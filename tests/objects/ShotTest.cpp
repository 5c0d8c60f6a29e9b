/*
 * Flies shots through the effects world and checks where they end, what they hit and what they
 * leave behind. A laser shot prototype is filed before each test, and Fire then takes a shot from
 * the bank, launches it and hands it to side 1. Tick moves it, and the outcome is read from its
 * hit points, the hit counts of the targets and the effects found under side 1.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EffectsFixture.h"
#include "objects/Explosion.h"
#include "objects/ParticleSpray.h"
#include "objects/Shot.h"
#include "world/ObjectKinds.h"

using namespace effects;

namespace {

// Straight flying shots of life 10 at speed 40, bursting into a blast of 50 damage.
WeaponSpec& Bolt() {
    // One spec is shared by all callers, and a launched shot keeps its address. A test that wants
    // other values changes a copy, which has to outlive the flight.
    static WeaponSpec spec;
    // The values go by position: the fourth is the speed, the fifth the refire, the sixth the life
    // and the tenth the blast damage.
    const int32_t p[WeaponSpec::kParameterCount] = {
        kKindLaserShot, 0, 40, 40, 20, 10, 3, -1, 2, 50, 0, -1, 100, 0};
    spec.Set(p);
    return spec;
}

void FileShots() {
    const float extents[3] = {5, 5, 20};
    auto* laser = new Shot(extents, 20.0f, nullptr, 0, new TestArt());
    laser->m_kind = kKindLaserShot;
    ObjectBank::AddPrototype(kKindLaserShot, 0, laser, CopyShot);
}

// A shot of side 1 launched from the point with the given angles.
Shot* Fire(BasicObject* owner, const float* at, int32_t yaw, int32_t pitch, WeaponSpec& spec = Bolt()) {
    // The cast holds because FileShots filed a Shot under this kind, so FileShots has to run
    // first.
    auto* shot = static_cast<Shot*>(ObjectBank::Take(kKindLaserShot, 0));
    shot->LaunchFromMount(gPlayerTable[1]->NewObjectId(), at, yaw, pitch, 0, &spec, owner);
    gPlayerTable[1]->AddObject(shot);
    return shot;
}

} // namespace

class ShotTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        FileShots();
    }
};

TEST_F(ShotTest, AShotLivesItsTicksAndThenVanishesWithoutABurst) {
    Target owner(kKindAITank, 1, 40000.0f, 30000.0f);
    const float at[3] = {40000.0f, 500.0f, 40000.0f};
    gCurrentTick = 100;
    Shot* shot = Fire(&owner, at, 0, 0);
    Tick(11); // ticks 100 to 110: it still moves at launch + life
    EXPECT_GT(shot->m_hitPoints, 0);
    // Eleven moves of 40 units make 440, so the shot stands at 40440.
    EXPECT_EQ(shot->m_position[2], 40000.0f + 11 * 40.0f);
    Tick();
    EXPECT_EQ(shot->m_hitPoints, 0);
    EXPECT_TRUE(MadeBy<Explosion>(1).empty());
}

TEST_F(ShotTest, AShotHitsOneObjectATickAndBurstsAtTheContactPoint) {
    Target owner(kKindAITank, 1, 40000.0f, 39990.0f);
    Target first(kKindAITank, 2, 40000.0f, 40060.0f);
    Target second(kKindAITank, 3, 40000.0f, 40070.0f);
    const float at[3] = {40000.0f, 30.0f, 40000.0f}; // clear of the ground
    Shot* shot = Fire(&owner, at, 0, 0);
    Tick();
    EXPECT_EQ(shot->m_hitPoints, 0);
    // Both targets are within reach of the first move, so the sum is checked and either may be the
    // one struck.
    EXPECT_EQ(first.m_hitsTaken + second.m_hitsTaken, 1);
    EXPECT_EQ(owner.m_hitsTaken, 0); // never its own shooter
    const std::vector<Explosion*> blasts = MadeBy<Explosion>(1);
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_EQ(blasts[0]->m_damage, 50);
    EXPECT_EQ(blasts[0]->m_explosionFlags, kBlastSparesSide);
    // The blast is credited to the kind of the shooter, not to the kind of the shot.
    EXPECT_EQ(blasts[0]->m_sourceKind, kKindAITank);
    // Between the shot's centre and the target's: the contact point of the two spheres.
    EXPECT_GT(blasts[0]->m_position[2], 40040.0f);
    EXPECT_LT(blasts[0]->m_position[2], 40060.0f);
}

TEST_F(ShotTest, OnlyAPlayersShotsHitAlliedSoldiersAndHiddenObjectsAreNeverHit) {
    const float at[3] = {40000.0f, 30.0f, 40000.0f};
    Target hidden(kKindAITank, 2, 40000.0f, 40050.0f);
    hidden.m_flags |= kFlagHidden;
    Target soldier(kKindSoldier, 4, 40000.0f, 40050.0f);
    gAlliances[1][4] = gAlliances[4][1] = 1;
    Target tank(kKindAITank, 1, 40000.0f, 39000.0f);
    Fire(&tank, at, 0, 0);
    Tick();
    EXPECT_EQ(soldier.m_hitsTaken, 0);
    EXPECT_EQ(hidden.m_hitsTaken, 0);
    // Same side and same launch point as the tank's shot: only the owner's kind differs, and that
    // decides whether the allied soldier is struck.
    Target wraith(kKindWraith, 1, 40000.0f, 39000.0f);
    Fire(&wraith, at, 0, 0);
    Tick();
    EXPECT_EQ(soldier.m_hitsTaken, 1);
    EXPECT_EQ(hidden.m_hitsTaken, 0);
}

TEST_F(ShotTest, OnTheGroundAShotSplashesInWaterAndElseBurstsWhereItsFlightLineMetTheGround) {
    for (uint8_t ground : {uint8_t{kTerrainLiquidA}, uint8_t{0}}) {
        MakeGround(ground);
        Target owner(kKindAITank, 1, 40000.0f, 30000.0f);
        const float at[3] = {40000.0f, 10.0f, 40000.0f};
        Shot* shot = Fire(&owner, at, 0, 256); // down at 45 degrees: 18 units into the ground
        Tick();
        EXPECT_EQ(shot->m_hitPoints, 0);
        const std::vector<Explosion*> blasts = MadeBy<Explosion>(1);
        if (ground) {
            EXPECT_TRUE(blasts.empty());
            EXPECT_EQ(MadeBy<ParticleSpray>(1).size(), 1u);
        } else {
            ASSERT_EQ(blasts.size(), 1u);
            EXPECT_NEAR(blasts[0]->m_position[1], 0.0f, 1e-3); // on the surface, not below it
            // At 45 degrees a fall of 10 units takes 10 units forward, so the line meets the
            // ground at 40000 + 10.
            EXPECT_NEAR(blasts[0]->m_position[2], 40010.0f, 1e-2);
            EXPECT_EQ(blasts[0]->m_source, nullptr);
        }
        // Clears side 1's effects before the second pass. The walk reads m_sideNext after Remove,
        // so it relies on Remove leaving the object linked.
        for (BasicObject* o = gPlayerTable[1]->m_otherMovers.m_sideNext; o; o = o->m_sideNext)
            if (o->m_hitPoints > 0) o->Remove();
        FreeTerrainGrid();
        gTerrainCells = nullptr;
    }
}

TEST_F(ShotTest, AHarmlessShotNobodySeesMakesNothingAtItsImpact) {
    // A copy, so that the shared spec keeps its 50 damage for other tests.
    WeaponSpec harmless = Bolt();
    harmless.m_blastDamage = 0;
    Target owner(kKindAITank, 1, 40000.0f, 30000.0f);
    Target target(kKindAITank, 2, 40000.0f, 40060.0f);
    const float at[3] = {40000.0f, 30.0f, 40000.0f};
    SetSeen(false);
    Fire(&owner, at, 0, 0, harmless);
    Tick();
    EXPECT_EQ(target.m_hitsTaken, 1);
    EXPECT_TRUE(MadeBy<Explosion>(1).empty());
    SetSeen(true);
    Fire(&owner, at, 0, 0, harmless);
    Tick();
    EXPECT_EQ(MadeBy<Explosion>(1).size(), 1u); // seen: a look without a blast
}

// A full circle is 2048 units: yaw 0 looks along +z and 512 along +x, while a pitch of 512 points
// straight down. The vertical case follows one of yaw 1024, so its expected yaw of 0 also shows
// that no old heading is left over.
TEST_F(ShotTest, AShotTurnsToFaceAlongItsVelocity) {
    Target owner(kKindAITank, 1, 40000.0f, 30000.0f);
    const float at[3] = {40000.0f, 500.0f, 40000.0f};
    Shot* shot = Fire(&owner, at, 0, 0);
    struct Case {
        float v[3];
        int32_t yaw, pitch;
    } cases[] = {{{0, 0, 10}, 0, 0},
                 {{10, 0, 0}, 512, 0},
                 {{0, 0, -10}, 1024, 0},
                 {{0, -10, 0}, 0, 512},
                 {{-10, 0, 0}, 1536, 0}};
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) shot->m_velocity[i] = c.v[i];
        shot->AlignToVelocity();
        EXPECT_EQ(shot->m_yaw, c.yaw) << c.v[0] << " " << c.v[1] << " " << c.v[2];
        EXPECT_EQ(shot->m_pitch, c.pitch) << c.v[0] << " " << c.v[1] << " " << c.v[2];
    }
}
