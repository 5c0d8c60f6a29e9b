#include <gtest/gtest.h>

#include "EffectsFixture.h"
#include "objects/FireEffect.h"
#include "objects/SequenceArt.h"
#include "objects/SmokePuff.h"
#include "render/PolygonRecord.h"
#include "world/ObjectKinds.h"

using namespace effects;

namespace {

SmokePuff* Puff(const float* at, SmokeSet set) {
    auto* puff = static_cast<SmokePuff*>(ObjectBank::Take(kKindSmokePuff, 0));
    puff->Start(gPlayerTable[1]->NewObjectId(), at, &kSmokeSets[set]);
    gPlayerTable[1]->AddObject(puff);
    return puff;
}

FireEffect* Fire(const float* at, float width, float height, int32_t burnTime) {
    auto* fire = static_cast<FireEffect*>(ObjectBank::Take(kKindFire, 0));
    fire->Start(gPlayerTable[1]->NewObjectId(), at, width, height, burnTime);
    gPlayerTable[1]->AddObject(fire);
    return fire;
}

} // namespace

using SmokeTest = EffectsTest;
using FireTest = EffectsTest;

TEST_F(SmokeTest, EachSetLivesItsTicksAndAColumnReturnsToItsOriginForEveryRepeat) {
    const float at[3] = {40000.0f, 100.0f, 40000.0f};
    // Set C lives exactly 4 ticks, yet draws for its life (its longest is 4, not 0).
    int32_t start = gRandomIndex;
    SmokePuff* c = Puff(at, kSmokeC);
    EXPECT_EQ(gRandomIndex, start + 1);
    EXPECT_EQ(c->m_life, 4);
    Tick(4);
    EXPECT_GT(c->m_hitPoints, 0);
    Tick(1); // the end is noticed on the first even tick at or after it
    EXPECT_EQ(c->m_hitPoints, 0);

    // Set A lives 50 to 69 ticks a cycle and starts again from its origin 20 times.
    gCurrentTick = 100;
    SmokePuff* a = Puff(at, kSmokeA);
    EXPECT_GE(a->m_life, 50);
    EXPECT_LE(a->m_life, 69);
    int32_t returns = 0, ticks = 0;
    while (a->m_hitPoints > 0 && ticks < 5000) {
        const int32_t repeats = a->m_repeatsLeft;
        Tick();
        ++ticks;
        if (a->m_hitPoints > 0 && a->m_repeatsLeft != repeats) {
            ++returns;
            EXPECT_EQ(a->m_position[0], at[0]);
            EXPECT_EQ(a->m_position[1], at[1]);
        }
    }
    EXPECT_EQ(returns, 20);
    EXPECT_GE(ticks, 21 * 50);
    EXPECT_LE(ticks, 21 * 70);
}

TEST_F(SmokeTest, PuffsMoveAndGrowOnEvenTicksOnlyAndGoWhenTheyDriftOutOfTheWorld) {
    const float at[3] = {40000.0f, 100.0f, 40000.0f};
    gCurrentTick = 9;
    SmokePuff* puff = Puff(at, kSmokeG);
    const float width = puff->Look()->Width();
    EXPECT_EQ(width, 375.0f);
    Tick(); // tick 9, odd: nothing
    EXPECT_EQ(puff->m_position[1], 100.0f);
    EXPECT_EQ(puff->Look()->Width(), width);
    Tick(); // tick 10
    EXPECT_GE(puff->m_position[1], 100.0f);
    EXPECT_EQ(puff->Look()->Width(), width + 12.0f);
    EXPECT_EQ(puff->Look()->Height(), 375.0f + 8.0f);

    // One that has drifted out of the world goes at its next moving tick.
    SmokePuff* drifted = Puff(at, kSmokeF);
    drifted->m_position[0] = -1.0f;
    Tick(); // tick 11, odd
    EXPECT_GT(drifted->m_hitPoints, 0);
    Tick();
    EXPECT_EQ(drifted->m_hitPoints, 0);
}

TEST_F(SmokeTest, AtTheHighestSmokeLevelBlackPuffsShowTheTranslucentSmoke) {
    const float at[3] = {40000.0f, 100.0f, 40000.0f};
    struct Case {
        int32_t level;
        SmokeSet set;
        int32_t sequence;
        bool translucent;
    } cases[] = {
        {1, kSmokeA, 0, false}, {2, kSmokeA, 1, true}, {2, kSmokeC, 3, false}, {2, kSmokeF, 2, false}};
    for (const Case& c : cases) {
        gSmokePuffs = c.level;
        SmokePuff* puff = Puff(at, c.set);
        EXPECT_EQ(puff->Look()->m_sequence, gSmokeSequences[c.sequence]) << c.level << " " << c.set;
        EXPECT_EQ((puff->Look()->m_keptFlags & kPolyTranslucent) != 0, c.translucent)
            << c.level << " " << c.set;
        puff->Remove();
    }
}

TEST_F(FireTest, AFireGrowsOverTwentyTicksWithItsFootStillBurnsAndShrinksWhenTold) {
    const float at[3] = {40000.0f, 100.0f, 40000.0f};
    FireEffect* fire = Fire(at, 210.0f, 420.0f, -1);
    EXPECT_EQ(fire->Look()->Width(), 0.0f);
    for (int32_t step = 1; step < 20; ++step) {
        Tick();
        const float f = static_cast<float>(step + 1) / 21.0f;
        EXPECT_FLOAT_EQ(fire->Look()->Width(), f * 210.0f) << step;
        // The flame's foot stays where it started.
        EXPECT_FLOAT_EQ(fire->m_position[1] - fire->Look()->Height() / 2, 100.0f) << step;
    }
    Tick(); // step 20: full size, burning
    EXPECT_EQ(fire->m_state, FireEffect::kBurning);
    EXPECT_EQ(fire->Look()->Width(), 210.0f);
    EXPECT_EQ(fire->m_position[1], 310.0f);
    Tick(500);
    EXPECT_EQ(fire->m_state, FireEffect::kBurning);
    fire->BurnOut();
    Tick();
    EXPECT_FLOAT_EQ(fire->Look()->Width(), 210.0f); // from full size at once
    Tick(20);
    EXPECT_EQ(fire->m_hitPoints, 0);

    // Put out during its growth: it shrinks from full size; stopped: it goes on its next tick.
    FireEffect* young = Fire(at, 210.0f, 420.0f, -1);
    Tick(5);
    young->BurnOut();
    Tick();
    EXPECT_FLOAT_EQ(young->Look()->Width(), 210.0f);
    young->Stop();
    Tick();
    EXPECT_EQ(young->m_hitPoints, 0);
}

TEST_F(FireTest, ABurnTimeEndsTheFireFortyTicksBeforeItsEndUnlessItIsFortyOrLess) {
    const float at[3] = {40000.0f, 100.0f, 40000.0f};
    FireEffect* timed = Fire(at, 100.0f, 100.0f, 100);
    FireEffect* shortLived = Fire(at, 100.0f, 100.0f, 40);
    Tick(20); // grown
    EXPECT_EQ(timed->m_state, FireEffect::kBurning);
    Tick(100 - 40 - 1);
    EXPECT_EQ(timed->m_state, FireEffect::kBurning);
    Tick();
    EXPECT_EQ(timed->m_state, FireEffect::kShrinking);
    Tick(500);
    EXPECT_EQ(timed->m_hitPoints, 0);
    EXPECT_EQ(shortLived->m_state, FireEffect::kBurning); // burns until told
}
