/*
 * Flies a laser bolt, an antimatter disc and a strike from above and checks their motion and side
 * effects. The fixture registers a prototype for each kind, from which the object bank supplies
 * the instances. Bolt and disc are launched from a mount for player 1, and the strike is called
 * down at a point. Bolt and strike advance by whole ticks, while the disc's gravity step is called
 * directly so that one bounce can be examined alone. Bolt and strike are also taken a second time,
 * since the bank hands back the same instance and leftover state would show.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "EffectsFixture.h"
#include "objects/AntimatterDisc.h"
#include "objects/KsatStrike.h"
#include "objects/KsatStrikeArt.h"
#include "objects/LaserShot.h"
#include "objects/ParticleSpray.h"
#include "world/ObjectKinds.h"
#include "world/RandomTable.h"

using namespace effects;

namespace {

// The spec is one static object, so each call overwrites what the previous call returned; two
// shots with different weapons cannot rely on it at the same time.
WeaponSpec& Weapon(uint8_t kind, int32_t speed) {
    static WeaponSpec spec;
    const int32_t p[WeaponSpec::kParameterCount] = {kind, 0, 40, speed, 20, 300, 3, -1, 2, 50, 0, -1, 100, 0};
    spec.Set(p);
    return spec;
}

void FileShots() {
    const float extents[3] = {5, 5, 20};
    ObjectBank::AddPrototype(kKindLaserShot, 0, new LaserShot(extents, 20.0f, nullptr, 0, new TestArt()),
                             CopyLaserShot);
    ObjectBank::AddPrototype(kKindAntimatterDisc, 0,
                             new AntimatterDisc(extents, 20.0f, nullptr, 0, new TestArt()),
                             CopyAntimatterDisc);
    ObjectBank::AddPrototype(kKindKsatStrike, 0, new KsatStrike(), [](const BasicObject* p) -> BasicObject* {
        return new KsatStrike(static_cast<const KsatStrike*>(p));
    });
}

// T must be the class registered for the kind, because the cast is unchecked. The shot is launched
// before it joins player 1's objects, so it already has its id, position and weapon when ticks
// reach it.
template <typename T> T* Fire(uint8_t kind, BasicObject* owner, const float* at, int32_t yaw, int32_t pitch) {
    auto* shot = static_cast<T*>(ObjectBank::Take(kind, 0));
    shot->LaunchFromMount(gPlayerTable[1]->NewObjectId(), at, yaw, pitch, 0, &Weapon(kind, 40), owner);
    gPlayerTable[1]->AddObject(shot);
    return shot;
}

} // namespace

class LaserDiscStrikeTest : public EffectsTest {
protected:
    // The prototypes must be registered before a test takes a shot from the bank.
    void SetUp() override {
        EffectsTest::SetUp();
        MakeGround(0);
        FileShots();
    }
};

TEST_F(LaserDiscStrikeTest, ABoltKeepsItsLaunchOrientationAndOnlyAHeavyTurretsBoltGlows) {
    for (uint8_t ownerKind : {kKindAITank, kKindHeavyTurret}) {
        Target owner(ownerKind, 1, 40000.0f, 30000.0f);
        const float at[3] = {40000.0f, 2000.0f, 40000.0f};
        auto* bolt = Fire<LaserShot>(kKindLaserShot, &owner, at, 100, 50);
        const Matrix34 launched = bolt->m_orientation;
        bolt->m_velocity[0] = 30.0f; // whatever happens to its flight
        bolt->m_yaw = 700;
        Tick(2);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) EXPECT_EQ(bolt->m_orientation.m[r][c], launched.m[r][c]);
        // Column 3 holds the position, so it must follow the flight even though the 3 by 3
        // rotation beside it stays frozen.
        EXPECT_EQ(bolt->m_orientation.m[0][3], bolt->m_position[0]);
        EXPECT_EQ(MadeBy<ParticleSpray>(1).size(), ownerKind == kKindHeavyTurret ? 2u : 0u);
        bolt->Remove();
        // Taken again, a bolt builds the orientation of its new launch.
        auto* again = Fire<LaserShot>(kKindLaserShot, &owner, at, 0, 0);
        EXPECT_EQ(again, bolt);
        EXPECT_FLOAT_EQ(again->m_orientation.m[2][2], 1.0f);
        again->Remove();
        // Leftover sprays would be counted against the next owner kind.
        for (ParticleSpray* spray : MadeBy<ParticleSpray>(1)) spray->Remove();
    }
}

TEST_F(LaserDiscStrikeTest, ADiscSkims150AboveTheGroundEachBounceKeepingLess) {
    Target owner(kKindAITank, 1, 40000.0f, 30000.0f);
    const float at[3] = {40000.0f, 100.0f, 40000.0f};
    auto* disc = Fire<AntimatterDisc>(kKindAntimatterDisc, &owner, at, 0, -700);
    // Angles wrap at 2048 steps, so -256 is stored as 1792.
    EXPECT_EQ(disc->m_pitch, (-256) & 0x7ff); // a steep launch is lowered to -256
    disc->m_velocity[1] = 60.0f;              // faster up than any bounce keeps
    float cap = AntimatterDisc::kFirstBounceCap;
    for (int32_t bounce = 0; bounce < 3; ++bounce) {
        disc->m_position[1] = 100.0f; // below the skim height again
        disc->m_velocity[1] = -60.0f;
        const int32_t index = gRandomIndex;
        disc->ApplyGravity();
        // A bounce uses exactly one draw from the 1024-entry random table, wrapping from 1023 to
        // 0.
        EXPECT_EQ(gRandomIndex, (index + 1) % 1024);
        EXPECT_EQ(disc->m_position[1], AntimatterDisc::kSkimHeight);
        EXPECT_GE(disc->m_velocity[1], cap);
        // The rebound is the current cap plus a random extra of at most 9; the cap then shrinks by
        // kBounceKeep for the next bounce.
        EXPECT_LE(disc->m_velocity[1], cap + 9.0f);
        cap *= AntimatterDisc::kBounceKeep;
        EXPECT_FLOAT_EQ(disc->m_bounceCap, cap);
    }
    // Above the skim height it only falls, slows and turns, drawing nothing.
    disc->m_position[1] = 400.0f;
    // Starting from no vertical speed leaves exactly one step of fall to compare.
    disc->m_velocity[1] = 0.0f;
    const int32_t index = gRandomIndex;
    const int32_t yaw = disc->m_yaw;
    const float vz = disc->m_velocity[2];
    disc->ApplyGravity();
    EXPECT_EQ(gRandomIndex, index);
    EXPECT_FLOAT_EQ(disc->m_velocity[1], -AntimatterDisc::kFall);
    EXPECT_FLOAT_EQ(disc->m_velocity[2], vz * AntimatterDisc::kDrag);
    EXPECT_EQ(disc->m_yaw, (yaw + AntimatterDisc::kTurnPerTick) & 0x7ff);
}

TEST_F(LaserDiscStrikeTest, AStrikeReachesTheGroundIn17TicksStampsOneCraterAndHitsWhatTouchesItEachTick) {
    const float x = 40000.0f, z = 40000.0f;
    Target victim(kKindAITank, 2, x + 300.0f, z, 50.0f, 1000000);
    KsatStrike* strike = LaunchKsatStrike(*gPlayerTable[1], x, z);
    ASSERT_NE(strike, nullptr);
    EXPECT_EQ(strike->m_position[1], KsatStrike::kHeight);
    // The crater is stamped in the ticks that begin with the beam's lower end at the ground.
    int32_t groundTick = -1, atGround = 0, ticks = 0, lastHits = 0, hitTicks = 0, contactSpells = 0;
    bool touching = false;
    while (strike->m_hitPoints > 0 && ticks < 500) {
        const float lowerEnd = strike->m_position[1] - KsatStrike::kHalfHeight;
        // Sampled before the tick, so groundTick counts the ticks already completed. The window is
        // 300 high, and the beam must be found in it just once.
        if (lowerEnd > -150.0f && lowerEnd < 150.0f) {
            ++atGround;
            if (groundTick < 0) groundTick = ticks;
        }
        Tick();
        ++ticks;
        const int32_t hits = victim.m_hitsTaken - lastHits;
        lastHits = victim.m_hitsTaken;
        EXPECT_LE(hits, 1);
        // Counts the starts of contact: hits of 0, 1, 1, 0 make one spell, while 1, 0, 1 would
        // make two.
        if (hits > 0 && !touching) ++contactSpells;
        touching = hits > 0;
        hitTicks += hits;
    }
    // Tells a strike that ended by itself from a loop stopped at 500 ticks.
    EXPECT_EQ(strike->m_hitPoints, 0);
    EXPECT_EQ(atGround, 1);
    EXPECT_GE(groundTick, 16);
    EXPECT_LE(groundTick, 17);
    EXPECT_GT(hitTicks, 2);
    EXPECT_EQ(contactSpells, 1); // hit on every tick of one unbroken contact
    // Taken again it starts at rest size.
    auto* reused = static_cast<KsatStrike*>(ObjectBank::Take(kKindKsatStrike, 0));
    // Being the same instance, it has been through a whole strike, so the size checks below prove
    // a reset.
    EXPECT_EQ(reused, strike);
    EXPECT_EQ(reused->Width(), KsatStrike::kWidth);
    EXPECT_EQ(static_cast<KsatStrikeArt*>(reused->m_art)->m_height, KsatStrike::kHeight);
    ObjectBank::Return(reused);
}

TEST_F(LaserDiscStrikeTest, AStrikeOutsideTheWorldCallsNothingDown) {
    // The upper edge is exclusive: 131072 is 256 cells of 512, the first coordinate past the last
    // cell.
    for (const float x : {-1.0f, 131072.0f, 200000.0f})
        EXPECT_EQ(LaunchKsatStrike(*gPlayerTable[1], x, 4000.0f), nullptr);
    EXPECT_EQ(LaunchKsatStrike(*gPlayerTable[1], 4000.0f, -5.0f), nullptr);
    // A refused strike must not leave an object in the side's list either.
    EXPECT_EQ(gPlayerTable[1]->m_otherMovers.m_sideNext, nullptr);
}
