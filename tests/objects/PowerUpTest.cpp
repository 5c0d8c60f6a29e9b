/*
 * Checks how a dropped power-up behaves in the world and what it gives to the Wraith that takes
 * it. One fixture files prototypes in the object bank, drops copies for side 1 and steps the world
 * to watch landing, expiry and hits. The other skips the bank: it strikes a placed Wraith with a
 * power-up built on the stack and reads the side's counters afterwards. Both rest on the same
 * amount rule, which turns the raw amount into the one the reward is worked out from.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "EffectsFixture.h"
#include "frame/Bitmaps.h"
#include "frame/ResourcePack.h"
#include "objects/PowerUp.h"
#include "objects/TeleportExplosion.h"
#include "platform/fs/GameFs.h"
#include "render/ModelArt.h"
#include "render/ModelBitmapCache.h"
#include "sides/HumanPlayer.h"
#include "tank/Wraith.h"
#include "world/ObjectKinds.h"

using namespace effects;

class PowerUpTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        MakeGround(0);
        // Both prototypes must be in the bank before a test runs: Drop takes its power-up from
        // here, and a timed one needs the teleport flash when it expires.
        ObjectBank::AddPrototype(kKindPowerUp, 0, new PowerUp(), CopyPowerUp);
        ObjectBank::AddPrototype(kKindTeleportExplosion, 0, new TeleportExplosion(),
                                 CopyOf<TeleportExplosion>);
        gPowerUpLifespan = kDefaultPowerUpLifespan;
    }
    void TearDown() override {
        // The lifespan is a global that a test may shorten, so it is put back here or later tests
        // would inherit the short one.
        gPowerUpLifespan = kDefaultPowerUpLifespan;
        EffectsTest::TearDown();
    }
    // Takes a copy from the bank, places it at a fixed point under a new id of side 1, then adds
    // it to that side's objects. The defaults are a health power-up of 50 percent.
    PowerUp* Drop(int32_t flags, int32_t type = 1, int32_t amount = 50) {
        auto* p = static_cast<PowerUp*>(ObjectBank::Take(kKindPowerUp, 0));
        const float at[3] = {40000.0f, 0.0f, 40000.0f};
        p->PlacePowerUp(gPlayerTable[1]->NewObjectId(), at, type, amount, flags);
        gPlayerTable[1]->AddObject(p);
        return p;
    }
};

TEST(PowerUpAmountTest, EachTypeKeepsItsAmountRule) {
    // Health (type 1) is held to 1 to 100, so 0 gives 1 and 250 gives 100. Type 3 may stay at 0,
    // while type 8 lifts -4 to 1. Types outside 0 to 8 pass their amount through unchanged, even a
    // negative one.
    const struct {
        int32_t type, amount, gives;
    } cases[] = {{1, 0, 1}, {1, 250, 100}, {1, 42, 42}, {0, 1, 1}, {0, 3, 3},
                 {3, 0, 0}, {8, -4, 1},    {9, -5, -5}, {-1, 7, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(PowerUpAmount(c.type, c.amount), c.gives) << c.type << " " << c.amount;
}

TEST(PowerUpModelTest, ATypeOutsideTheTableLoadsNothing) {
    // The valid types are 0 to 8, so -1 and 9 are the nearest misses on either side. The negative
    // ones show that an upper bound alone is not enough.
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
    // Compared exactly, because landing must set the resting height itself and not leave the
    // power-up merely close to it.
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
    // Life counts from 559, one less than the counter shows after the landing tick. With a
    // lifespan of 100 it therefore runs out at 559 + 100 = 659.
    EXPECT_EQ(p->m_lifeStart, 559);
    auto flashes = [] { return MadeBy<TeleportExplosion>(1).size(); };
    while (gCurrentTick < 659) Tick();
    // The counter has reached 659 but the tick for that value has not run yet; the next one makes
    // the flash.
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
    // This Wraith does not come from the bank, so the kind, radius and position that the contact
    // needs are set by hand.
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

// A power-up casts the shadow of its box when shadows are on, whatever its model.
TEST_F(PowerUpTest, EachModelCastsItsBoxShadow) {
    const char* folder = std::getenv("HALVOREN_FIXTURES");
    if (!folder || !std::filesystem::exists(std::filesystem::path(folder) / "models2"))
        GTEST_SKIP() << "no generated fixtures (datagen --profile fixtures)";
    plat::Fs().SetRoot(folder);
    OpenResourcePackAt((std::filesystem::path(folder) / "halvoren.cln").c_str());
    ResetModelBitmapCache();
    for (int32_t type = 0; type < kPowerUpTypes; ++type) {
        ASSERT_EQ(LoadPowerUpModel(type), 1) << type;
        PowerUp* p = Drop(0, type);
        ASSERT_NE(p->m_art, nullptr) << type;
        EXPECT_TRUE(p->m_art->m_drawFlags & kDrawBoxShadow) << type;
        p->Remove(); // its art goes before the models
    }
    // Released in the reverse order of loading: models first, then the bitmaps they use, and the
    // pack last.
    FreePowerUpModels();
    FreeModelBitmapCache();
    FreeAllBitmaps();
    OpenResourcePackAt(nullptr);
    plat::Fs().SetRoot("");
}

TEST_F(PowerUpTest, ATypeOutsideTheTableIsPlacedWithoutAModel) {
    PowerUp* p = Drop(0, 12, -3);
    EXPECT_EQ(p->m_type, 12);
    // The amount rule leaves an unknown type's amount alone, so -3 survives placing.
    EXPECT_EQ(p->m_amount, -3);
    EXPECT_EQ(p->m_art, nullptr);
    EXPECT_EQ(p->m_sphereCount, 0);
}

// A Wraith whose most hit points are a round figure.
class RoundWraith : public Wraith {
public:
    using Wraith::Wraith;
    // With 1000 as the most, one percent is exactly 10 hit points and the expected values need no
    // rounding.
    int32_t GetMaxHitPoints() override { return 1000; }
};

// The reward the Wraith takes from what it picks up, on its side.
class PowerUpRewardTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        MakeGround(0);
        m_side = static_cast<HumanPlayer*>(gPlayerTable[1]);
        const float extents[3] = {100.0f, 50.0f, 150.0f};
        m_wraith = new RoundWraith(extents, 160.0f, nullptr, 0, nullptr, 0, 0, nullptr, nullptr, nullptr);
        m_side->m_wraith = m_side->m_vehicle = m_wraith;
        const float at[3] = {40000.0f, 0.0f, 40000.0f};
        m_wraith->Place(m_side->NewObjectId(), at, 0, 0, 0);
    }
    // A power-up of the type and amount, as placed (its amount by the type's rule), touching the Wraith.
    void Take(int32_t type, int32_t amount) {
        PowerUp p;
        p.m_kind = kKindPowerUp;
        p.m_id = m_side->NewObjectId();
        p.m_hitPoints = 1;
        p.m_type = type;
        p.m_amount = PowerUpAmount(type, amount);
        // Here the Wraith is the one hit and the power-up the hitter, the reverse of the pick-up
        // test above; this direction pays the reward.
        m_wraith->TakeHit(&p, 0.0f, 0.0f, 0.0f, m_wraith->m_position);
    }
    HumanPlayer* m_side = nullptr;
    Wraith* m_wraith = nullptr;
};

TEST_F(PowerUpRewardTest, HealthHealsAShareOfTheMostNeverPastIt) {
    const int32_t most = 1000;
    const struct {
        int32_t amount, start, gives;
    } cases[] = {{0, 1, 1 + most / 100}, {150, 1, most}, {50, 1, 1 + most / 2}, {50, most - 1, most}};
    for (const auto& c : cases) {
        m_wraith->m_hitPoints = c.start;
        Take(1, c.amount);
        EXPECT_EQ(m_wraith->m_hitPoints, c.gives) << c.amount << " from " << c.start;
    }
}

TEST_F(PowerUpRewardTest, LivesMoneyAndFreeUnitsGoToTheSide) {
    m_side->m_lives = 2;
    m_side->m_credits = 100;
    Take(0, 0); // below 2 gives 1
    Take(2, 250);
    Take(5, 4);
    Take(7, 1);
    Take(8, 3);
    EXPECT_EQ(m_side->m_lives, 3);
    EXPECT_EQ(m_side->m_credits, 350);
    EXPECT_EQ(m_side->m_freeSoldiers, 4);
    EXPECT_EQ(m_side->m_freeAavs, 1);
    EXPECT_EQ(m_side->m_freeBombers, 3);
    EXPECT_EQ(m_side->m_callInCounts[1], 4);
    EXPECT_EQ(m_side->m_callInCounts[3], 1);
    EXPECT_EQ(m_side->m_callInCounts[4], 3);
    // Free tanks only while the side keeps fewer than ten; the ready count grows all the same.
    m_side->m_freeTanks = 9;
    Take(6, 5);
    // The limit looks at the count before adding, so 9 passes and becomes 14, beyond ten. The
    // second take finds 14 and adds no free tanks, yet the ready count still goes from 5 to 10.
    EXPECT_EQ(m_side->m_freeTanks, 14);
    Take(6, 5);
    EXPECT_EQ(m_side->m_freeTanks, 14);
    EXPECT_EQ(m_side->m_callInCounts[2], 10);
}

TEST_F(PowerUpRewardTest, ATypeOutsideTheTableChangesNothing) {
    m_side->m_lives = 2;
    m_side->m_credits = 100;
    m_wraith->m_hitPoints = 7;
    // The amount is a real 50, so a type wrongly matched to a reward would show in one of the
    // counters.
    for (int32_t type : {-1, 9, INT32_MAX}) Take(type, 50);
    EXPECT_EQ(m_side->m_lives, 2);
    EXPECT_EQ(m_side->m_credits, 100);
    EXPECT_EQ(m_wraith->m_hitPoints, 7);
    EXPECT_EQ(m_side->m_freeSoldiers + m_side->m_freeTanks + m_side->m_freeAavs + m_side->m_freeBombers, 0);
}
