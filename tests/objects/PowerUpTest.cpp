#include <gtest/gtest.h>

#include "EffectsFixture.h"
#include "objects/PowerUp.h"
#include "objects/TeleportExplosion.h"
#include "tank/Wraith.h"
#include "world/ObjectKinds.h"

using namespace effects;

class PowerUpTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        MakeGround(0);
        ObjectBank::AddPrototype(kKindPowerUp, 0, new PowerUp(), CopyPowerUp);
        ObjectBank::AddPrototype(kKindTeleportExplosion, 0, new TeleportExplosion(), CopyOf<TeleportExplosion>);
        gPowerUpLifespan = kDefaultPowerUpLifespan;
    }
    void TearDown() override {
        gPowerUpLifespan = kDefaultPowerUpLifespan;
        EffectsTest::TearDown();
    }
    PowerUp* Drop(int32_t flags, int32_t type = 1, int32_t amount = 50) {
        auto* p = static_cast<PowerUp*>(ObjectBank::Take(kKindPowerUp, 0));
        const float at[3] = {40000.0f, 0.0f, 40000.0f};
        p->PlacePowerUp(gPlayerTable[1]->NewObjectId(), at, type, amount, flags);
        gPlayerTable[1]->AddObject(p);
        return p;
    }
};

TEST(PowerUpAmountTest, EachTypeKeepsItsAmountRule) {
    const struct {
        int32_t type, amount, gives;
    } cases[] = {{1, 0, 1},  {1, 250, 100}, {1, 42, 42}, {0, 1, 1},   {0, 3, 3},
                 {3, 0, 0},  {8, -4, 1},    {9, -5, -5}, {-1, 7, 7}};
    for (const auto& c : cases) EXPECT_EQ(PowerUpAmount(c.type, c.amount), c.gives) << c.type << " " << c.amount;
}

TEST(PowerUpModelTest, ATypeOutsideTheTableLoadsNothing) {
    for (int32_t type : {-1, 9, 1000, INT32_MIN}) EXPECT_EQ(LoadPowerUpModel(type), 0) << type;
}

TEST_F(PowerUpTest, ADroppedPowerUpLandsExactly60TicksLaterInItsRestingTilt) {
    gCurrentTick = 1000;
    PowerUp* p = Drop(kPowerUpFalling);
    EXPECT_FLOAT_EQ(p->m_position[1], p->m_restHeight + 7200.0f);
    Tick(59);
    EXPECT_TRUE(p->m_placeFlags & kPowerUpFalling);
    Tick();
    EXPECT_FALSE(p->m_placeFlags & kPowerUpFalling);
    EXPECT_EQ(p->m_position[1], p->m_restHeight);
    // On flat ground the resting tilt is the jitter alone: within 10 of level.
    EXPECT_LE(std::abs(static_cast<int32_t>(p->m_pitch)), 10);
    EXPECT_LE(std::abs(static_cast<int32_t>(p->m_roll)), 10);
}

TEST_F(PowerUpTest, ATimedPowerUpLeavesInATeleportFlashAfterItsLifespan) {
    gPowerUpLifespan = 100;
    gCurrentTick = 500;
    PowerUp* p = Drop(kPowerUpFalling | kPowerUpTimed);
    Tick(60); // lands at 560
    EXPECT_EQ(p->m_lifeStart, 559);
    auto flashes = [] { return MadeBy<TeleportExplosion>(1).size(); };
    while (gCurrentTick < 659) Tick();
    EXPECT_EQ(flashes(), 0u);
    Tick();
    EXPECT_EQ(flashes(), 1u);
}

TEST_F(PowerUpTest, OnlyAWraithPicksItUpAndAFallingOneDiesToAnyShot) {
    PowerUp* resting = Drop(0);
    const int32_t hitPoints = resting->m_hitPoints;
    Target tank(kKindAITank, 2, 40000.0f, 40000.0f);
    resting->TakeHit(&tank, 0, 0, 0, resting->m_position);
    EXPECT_GT(resting->m_hitPoints, 0) << "an ordinary hit is only damage";
    EXPECT_LE(resting->m_hitPoints, hitPoints);

    Wraith wraith;
    wraith.m_kind = kKindWraith;
    wraith.m_radius = 100.0f;
    for (int i = 0; i < 3; ++i) wraith.m_position[i] = resting->m_position[i];
    float contact[3];
    EXPECT_EQ(resting->CollidesWith(&wraith, contact), 1);
    resting->TakeHit(&wraith, 0, 0, 0, contact);
    EXPECT_EQ(resting->m_hitPoints, 0);

    PowerUp* falling = Drop(kPowerUpFalling);
    Target shot(kKindLaserShot, 2, 40000.0f, 40000.0f);
    falling->TakeHit(&shot, 0, 0, 0, falling->m_position);
    EXPECT_EQ(falling->m_hitPoints, 0);
}

TEST_F(PowerUpTest, ATypeOutsideTheTableIsPlacedWithoutAModel) {
    PowerUp* p = Drop(0, 12, -3);
    EXPECT_EQ(p->m_type, 12);
    EXPECT_EQ(p->m_amount, -3);
    EXPECT_EQ(p->m_art, nullptr);
    EXPECT_EQ(p->m_sphereCount, 0);
}
