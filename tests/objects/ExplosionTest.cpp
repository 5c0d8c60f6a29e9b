#include <gtest/gtest.h>

#include "EffectsFixture.h"
#include "SavedRecord.h"
#include "objects/Explosion.h"
#include "objects/RisingBlocker.h"
#include "objects/SmokePuff.h"
#include "render/DLights.h"
#include "render/Sequence.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"

using namespace effects;

namespace {

// An explosion of side 1 at the point with the given damage and radius, of the 30-tick look.
Explosion* Blast(const float* at, int32_t damage, float radius, int32_t flags = 0, int32_t smokeKind = 0) {
    auto* e = static_cast<Explosion*>(ObjectBank::Take(kKindExplosion, 0));
    e->StartWithSequence(gPlayerTable[1]->NewObjectId(), at, gExplosionSequences[0],
                         {.sourceKind = kKindAITank,
                          .damage = damage,
                          .radius = radius,
                          .flags = flags,
                          .smokeKind = smokeKind});
    gPlayerTable[1]->AddObject(e);
    return e;
}

} // namespace

using ExplosionTest = EffectsTest;

TEST_F(ExplosionTest, TheBlastHitsEachTouchingObjectOnceOnTheTickAfterItsStart) {
    gCurrentTick = 10;
    const float at[3] = {20000.0f, 0.0f, 20000.0f};
    Target near(kKindAITank, 2, 20010.0f, 20000.0f);
    Target edge(kKindAITank, 2, 20340.0f, 20000.0f); // the spheres just touch: 300 + 50 > 340
    Target far(kKindAITank, 2, 20400.0f, 20000.0f);
    Explosion* e = Blast(at, 70, 300.0f);
    Tick(); // the start tick: nothing yet
    EXPECT_EQ(near.m_hitsTaken, 0);
    Target late(kKindAITank, 3, 20000.0f, 20010.0f);
    Tick(); // start + 1: the blast
    EXPECT_EQ(near.m_hitsTaken, 1);
    EXPECT_EQ(edge.m_hitsTaken, 1);
    EXPECT_EQ(far.m_hitsTaken, 0);
    // No fall-off: both lost the same.
    EXPECT_EQ(near.m_hitPoints, 1000 - 70);
    EXPECT_EQ(edge.m_hitPoints, 1000 - 70);
    EXPECT_EQ(late.m_hitsTaken, 1); // it stood there at start + 1
    EXPECT_EQ(e->m_damage, 0);
    Target later(kKindAITank, 3, 19990.0f, 20000.0f);
    Tick(5);
    EXPECT_EQ(near.m_hitsTaken, 1);
    EXPECT_EQ(later.m_hitsTaken, 0);
}

TEST_F(ExplosionTest, TheBlastSparesItsSideOnlyWhenAskedAndNeverHitsBombsTeleportersOrLoweredBlockers) {
    const float at[3] = {30000.0f, 0.0f, 30000.0f};
    for (int32_t flags : {0, int32_t{kBlastSparesSide}}) {
        Target own(kKindAITank, 1, 30000.0f, 30010.0f);
        Target ally(kKindAITank, 4, 30000.0f, 29990.0f);
        Target bomb(kKindBomb, 2, 30010.0f, 30000.0f);
        Target teleporter(kKindTeleporter, 2, 29990.0f, 30000.0f);
        Target hidden(kKindAITank, 2, 30005.0f, 30005.0f);
        hidden.m_flags |= kFlagHidden;
        // A blocker takes no damage, so its hits are counted.
        struct CountedBlocker : RisingBlocker {
            void TakeHit(BasicObject*, float, float, float, const float*) override { ++m_hits; }
            int32_t m_hits = 0;
        } lowered, raised;
        for (RisingBlocker* b : {&lowered, &raised}) {
            b->m_kind = kKindRisingBlocker;
            b->m_radius = 50.0f;
            b->m_position[0] = 29995.0f;
            b->m_position[2] = 29995.0f;
            b->m_id = gPlayerTable[2]->NewObjectId();
            b->m_hitPoints = 1000;
            Register(b);
        }
        lowered.m_state = 1;
        gAlliances[1][4] = gAlliances[4][1] = 1; // an ally of the blast's side is hit all the same
        Blast(at, 50, 200.0f, flags);
        Tick(2);
        EXPECT_EQ(own.m_hitsTaken, flags ? 0 : 1) << flags;
        EXPECT_EQ(ally.m_hitPoints, 1000 - 50) << flags;
        EXPECT_EQ(bomb.m_hitsTaken, 0);
        EXPECT_EQ(teleporter.m_hitsTaken, 0);
        EXPECT_EQ(hidden.m_hitsTaken, 0);
        EXPECT_EQ(lowered.m_hits, 0);
        EXPECT_EQ(raised.m_hits, 1);
        Tick(40); // the explosion plays out and goes
        Unregister(&lowered);
        Unregister(&raised);
    }
    // Without damage nothing is hit at all.
    Target bystander(kKindAITank, 2, 30000.0f, 30000.0f);
    Blast(at, 0, 200.0f);
    Tick(3);
    EXPECT_EQ(bystander.m_hitsTaken, 0);
}

TEST_F(ExplosionTest, ItStaysInsideTheWorldFollowsItsSourceAndGoesWhenItsLookHasPlayed) {
    const float nearEdge[3] = {10.0f, 500.0f, kWorldSize - 10.0f};
    Explosion* e = Blast(nearEdge, 0, 200.0f);
    EXPECT_EQ(e->m_position[0], 400.0f);
    EXPECT_EQ(e->m_position[2], kWorldSize - 400.0f);

    // On the ground: at the terrain height plus 0.15 of the sprite's height.
    const float up[3] = {40000.0f, 999.0f, 40000.0f};
    auto* grounded = static_cast<Explosion*>(ObjectBank::Take(kKindExplosion, 0));
    grounded->StartWithSequence(gPlayerTable[1]->NewObjectId(), up, gExplosionSequences[0],
                                {.width = 100.0f, .secondSize = 100.0f, .flags = kBlastOnGround});
    gPlayerTable[1]->AddObject(grounded);
    EXPECT_EQ(grounded->m_radius, 50.0f);            // half the width asked for
    EXPECT_FLOAT_EQ(grounded->m_position[1], 15.0f); // a look without texels is as high as it is wide

    // A source it follows while it lives, and leaves where it was once the source is gone.
    Target source(kKindAITank, 2, 50000.0f, 50000.0f);
    source.m_yaw = 512;
    const float beside[3] = {50100.0f, 0.0f, 50000.0f};
    auto* attached = static_cast<Explosion*>(ObjectBank::Take(kKindExplosion, 0));
    attached->StartWithSequence(gPlayerTable[1]->NewObjectId(), beside, gExplosionSequences[0],
                                {.source = &source});
    gPlayerTable[1]->AddObject(attached);
    EXPECT_NEAR(attached->m_offset[2], 100.0f, 1e-3); // 100 units ahead of a source facing +x
    source.m_position[2] = 50200.0f;
    Tick();
    EXPECT_NEAR(attached->m_position[0], 50100.0f, 1e-3);
    EXPECT_EQ(attached->m_position[2], 50200.0f);
    source.m_id = 0; // it died
    source.m_position[2] = 60000.0f;
    Tick();
    EXPECT_EQ(attached->m_position[2], 50200.0f);

    const int32_t duration = gExplosionSequences[0]->m_loopTicks;
    Tick(duration - 2);
    EXPECT_GT(attached->m_hitPoints, 0);
    Tick();
    EXPECT_EQ(attached->m_hitPoints, 0); // back on the bank's free list
    EXPECT_EQ(e->m_hitPoints, 0);
}

TEST_F(ExplosionTest, ALargeExplosionLightsTheSceneAndItsDentsComeEveryPeriod) {
    const float at[3] = {40000.0f, 0.0f, 40000.0f};
    for (const float radius : {100.0f, 100.1f}) {
        Explosion* e = Blast(at, 0, radius);
        const int32_t before = DLightRequests();
        e->Draw();
        EXPECT_EQ(DLightRequests() - before, radius > 100.0f ? 1 : 0) << radius;
    }
    // Dent period 5 and a 21-tick look: dents at elapsed 5, 10, 15 and 20.
    auto* dented = static_cast<Explosion*>(ObjectBank::Take(kKindExplosion, 0));
    dented->StartWithSequence(gPlayerTable[1]->NewObjectId(), at, gExplosionSequences[2],
                              {.dentPeriod = 5, .dentDepth = 40.0f, .dentRadius = 2});
    gPlayerTable[1]->AddObject(dented);
    std::vector<int32_t> dents;
    for (int32_t elapsed = 0; elapsed < 21; ++elapsed) {
        const int16_t before = dented->m_dentTick;
        Tick();
        if (dented->m_dentTick != before) dents.push_back(dented->m_dentTick);
    }
    EXPECT_EQ(dents, (std::vector<int32_t>{5, 10, 15, 20}));
}

TEST_F(ExplosionTest, SmokeComesSixteenTimesOverTheLookWhileASideSeesIt) {
    const float at[3] = {40000.0f, 0.0f, 40000.0f};
    ASSERT_EQ(gExplosionSequences[0]->m_loopTicks, 30);
    Explosion* e = Blast(at, 0, 50.0f, 0, 2);
    std::vector<int32_t> thrown;
    for (int32_t elapsed = 0; elapsed <= 30; ++elapsed) {
        Tick();
        thrown.push_back(static_cast<int32_t>(MadeBy<SmokePuff>(1).size()));
    }
    EXPECT_EQ(thrown[1], 0);
    EXPECT_EQ(thrown[2], 1);
    EXPECT_EQ(thrown[15], 8);
    EXPECT_EQ(thrown[29], 15);
    EXPECT_EQ(thrown[30], 16); // the sixteenth as it ends
    EXPECT_EQ(e->m_hitPoints, 0);
    for (SmokePuff* puff : MadeBy<SmokePuff>(1)) EXPECT_EQ(puff->m_params, &kSmokeSets[kSmokeA]);

    // Unseen by every side: none, though the throws are counted.
    SetSeen(false);
    Explosion* unseen = Blast(at, 0, 50.0f, 0, 5);
    Tick(10);
    EXPECT_EQ(unseen->m_smokeMade, 0);
    Tick(25);
    EXPECT_EQ(MadeBy<SmokePuff>(1).size(), 16u);
}

// An explosion's record is the moving object's: the base record's id, position, roll, pitch and yaw,
// hit points, damage reduction and armour, and nothing of the blast itself.
TEST_F(ExplosionTest, ItsRecordIsTheMovingObjectsAlone) {
    const float at[3] = {25000.0f, 0.0f, 26000.0f};
    Explosion* e = Blast(at, 40, 120.0f, kBlastOnGround, 2);
    Tick(3);
    const std::vector<uint8_t> record = RecordOf([&](SaveStream& s) {
        s.WriteLong(e->m_id);
        s.WriteFloatArray(e->m_position, 3);
        s.WriteShort(e->m_roll).WriteShort(e->m_pitch).WriteShort(e->m_yaw);
        s.WriteInt(e->m_hitPoints).WriteInt(e->m_damageReduction).WriteInt(e->m_armourLevel);
    });
    EXPECT_EQ(RecordOf([&](SaveStream& s) { e->Save(s); }), record);

    auto* loaded = static_cast<Explosion*>(ObjectBank::Take(kKindExplosion, 0));
    ASSERT_TRUE(LoadsWhole(record, [&](SaveStream& s) { return loaded->Load(s); }));
    EXPECT_EQ(loaded->m_id, e->m_id);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(loaded->m_position[i], e->m_position[i]);
    EXPECT_EQ(loaded->m_hitPoints, e->m_hitPoints);
    GiveBackSavedObject(loaded);
}
