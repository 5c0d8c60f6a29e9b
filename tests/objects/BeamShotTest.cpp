/*
 * Checks the segments of flame and spline beams, then the Bezier weight table and the loading of
 * beam pictures. The fixture files a prototype of either kind and sets up a Wraith by hand; tests
 * launch segments with one shared weapon record, hit them directly or run ticks, and read back
 * links, hit points and positions. Segments fired for one Wraith chain through m_newer and
 * m_older, with the head held by the Wraith, so launch order decides the links.
 */
#include <gtest/gtest.h>

#include "EffectsFixture.h"
#include "frame/ExitCodes.h"
#include "objects/BeamTextures.h"
#include "objects/BezierTable.h"
#include "objects/FlameShot.h"
#include "objects/SplineShot.h"
#include "platform/process/Process.h"
#include "tank/Wraith.h"
#include "world/ObjectKinds.h"

using namespace effects;

namespace {

// Segments of speed 40 living 30 ticks, 20 damage each.
WeaponSpec& Stream(int32_t kind) {
    // Static, so the address given to a launch outlives this call; both kinds share the record and
    // each call rewrites it.
    static WeaponSpec spec;
    const int32_t p[WeaponSpec::kParameterCount] = {kind, 0, 40, 40, 20, 30, 3, -1, 2, 0, 0, -1, 100, 0};
    spec.Set(p);
    return spec;
}

// An owner that knows its most hit points, for the drain.
class Drainer : public Target {
public:
    Drainer(float x, float z) : Target(kKindAITank, 1, x, z, 50.0f, 500) {}
    int32_t GetMaxHitPoints() override { return 520; }
};

} // namespace

class BeamShotTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        MakeGround(0);
        ObjectBank::AddPrototype(kKindFlameShot, 0, new FlameShot(new TestArt()), CopyFlameShot);
        ObjectBank::AddPrototype(kKindSplineShot, 0, new SplineShot(new TestArt()), CopySplineShot);
        wraith.m_kind = kKindWraith;
        wraith.m_id = gPlayerTable[1]->NewObjectId();
        wraith.m_hitPoints = 100;
    }
    // Each segment starts at the same x and z, so launch order alone sets a chain's links. The
    // owner may be null; such a segment joins no Wraith's chain.
    BeamShot* Fire(int32_t kind, BasicObject* owner, float y = 500.0f, int32_t pitch = 0) {
        auto* shot = static_cast<BeamShot*>(ObjectBank::Take(static_cast<uint8_t>(kind), 0));
        const float at[3] = {40000.0f, y, 40000.0f};
        shot->LaunchFromMount(gPlayerTable[1]->NewObjectId(), at, 0, pitch, 0, &Stream(kind), owner);
        gPlayerTable[1]->AddObject(shot);
        return shot;
    }
    Wraith wraith;
};

TEST_F(BeamShotTest, SegmentsChainFromTheWraithAndAHitTakesTheOlderPartAlong) {
    BeamShot* oldest = Fire(kKindFlameShot, &wraith);
    BeamShot* middle = Fire(kKindFlameShot, &wraith);
    BeamShot* newest = Fire(kKindFlameShot, &wraith);
    EXPECT_EQ(wraith.m_flameShot, newest);
    EXPECT_EQ(newest->m_newer, &wraith);
    EXPECT_EQ(newest->m_older, middle);
    EXPECT_EQ(middle->m_newer, newest);
    EXPECT_EQ(oldest->m_newer, middle);
    EXPECT_EQ(oldest->m_older, nullptr);

    Target victim(kKindAITank, 2, 40000.0f, 41000.0f);
    middle->TakeHit(&victim, 0, 0, 0, victim.m_position);
    EXPECT_EQ(middle->m_hitPoints, 0);
    EXPECT_EQ(oldest->m_hitPoints, 0);    // the older part went with it
    EXPECT_EQ(newest->m_older, &victim);  // the beam now ends at the victim
    EXPECT_EQ(newest->m_target, &victim); // and the stream has caught it
    newest->TakeHit(&victim, 0, 0, 0, victim.m_position);
    EXPECT_GT(newest->m_hitPoints, 0); // the newest survives its hits
    EXPECT_EQ(wraith.m_flameShot, newest);

    // The caught object goes (its id changes): the stream lets go of it at the next tick.
    victim.m_id = 0;
    // The victim's memory is still there, so only its changed id can tell the stream that the
    // target is gone; m_older named the same object and must go too.
    Tick();
    EXPECT_EQ(newest->m_target, nullptr);
    EXPECT_EQ(newest->m_older, nullptr);
}

TEST_F(BeamShotTest, ALetGoStreamNoLongerTouchesTheWraithsNextOne) {
    BeamShot* first = Fire(kKindFlameShot, &wraith);
    first->LetGo();
    // With the head empty, the next launch finds no older segment to link to.
    wraith.m_flameShot = nullptr;
    BeamShot* next = Fire(kKindFlameShot, &wraith);
    EXPECT_EQ(next->m_older, nullptr);
    Tick(32); // the first stream expires
    EXPECT_EQ(first->m_hitPoints, 0);
    EXPECT_EQ(wraith.m_flameShot, nullptr); // the next stream expired on its own, clearing its head
}

TEST_F(BeamShotTest, SegmentsKeepAbove80AndNeverBurstOnTheGround) {
    for (int32_t kind : {kKindFlameShot, kKindSplineShot}) {
        // Starts only 20 above the floor of 80, so a downward flight meets the limit well within
        // the ten ticks.
        BeamShot* s = Fire(kind, &wraith, 100.0f, 200); // aimed down into flat ground at 0
        for (int32_t t = 0; t < 10; ++t) {
            Tick();
            ASSERT_GT(s->m_hitPoints, 0) << kind;
            EXPECT_GE(s->m_position[1], 80.0f) << kind;
        }
        s->Remove();
        wraith.m_flameShot = wraith.m_splineShot = nullptr;
    }
}

TEST_F(BeamShotTest, TheSplineHealsByTheDamageASurvivorTakesAndNothingForAKill) {
    struct Case {
        int32_t victimHitPoints, reduction, ownerStart;
        bool heals;
    };
    // From 519 a loss of 20 would give 539 and is cut to the maximum of 520; the victim with 3 hit
    // points dies, so its owner stays at 500.
    for (const Case& c : {Case{1000, 0, 500, true}, Case{1000, 5, 500, true}, Case{1000, 0, 519, true},
                          Case{3, 0, 500, false}}) {
        Drainer owner(30000.0f, 30000.0f);
        owner.m_hitPoints = c.ownerStart;
        Target victim(kKindAITank, 2, 40000.0f, 41000.0f, 50.0f, c.victimHitPoints);
        victim.m_damageReduction = c.reduction;
        BeamShot* s = Fire(kKindSplineShot, &owner);
        // The victim must be hit first, since the segment's own hit then pays the owner what the
        // victim has just lost. The loss is measured, so the reduction needs no formula here.
        victim.TakeHit(s, 0, 0, 0, victim.m_position);
        const int32_t lost = c.victimHitPoints - victim.m_hitPoints;
        s->TakeHit(&victim, 0, 0, 0, victim.m_position);
        if (c.heals) {
            ASSERT_GT(lost, 0);
            EXPECT_EQ(owner.m_hitPoints, std::min(c.ownerStart + lost, 520)) << c.reduction;
        } else {
            EXPECT_EQ(owner.m_hitPoints, c.ownerStart);
        }
    }
}

TEST_F(BeamShotTest, OnlyTheOldestSplineSegmentFliesStraight) {
    BeamShot* oldest = Fire(kKindSplineShot, nullptr);
    auto* woven = static_cast<SplineShot*>(Fire(kKindSplineShot, nullptr));
    // Without an owner the two are not linked, so they are joined by hand. Straight flight at yaw
    // 0 runs along z and keeps x at exactly 40000, so a weave shows in x.
    woven->m_older = oldest; // a second segment of the same stream
    woven->m_weaveSide = 700.0f;
    Tick(3);
    EXPECT_EQ(oldest->m_position[0], 40000.0f);
    EXPECT_NE(woven->m_position[0], 40000.0f);
}

TEST(BezierTableTest, TheCurveStartsAndEndsExactlyAtItsEnds) {
    InitBezierTable();
    const float first[4] = {1, 0, 0, 0}, last[4] = {0, 0, 0, 1};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(gBezierWeights[0][k], first[k]);
        EXPECT_EQ(gBezierWeights[kBezierRows - 1][k], last[k]);
    }
    // A curve point is the weighted sum of four control points, so a row that did not add up to 1
    // would shift the curve.
    for (const auto& row : gBezierWeights) EXPECT_FLOAT_EQ(row[0] + row[1] + row[2] + row[3], 1.0f);
}

TEST(BeamTexturesTest, AMissingBeamPictureEndsTheGameWithItsCode) {
    // Makes a process exit arrive as an exception that carries the code, so the test program
    // survives it.
    plat::SetTerminateThrows(true);
    try {
        LoadBeamTexture("no-such-beam.bmp");
        FAIL() << "a missing beam picture was taken";
    } catch (const plat::ProcessExit& e) {
        EXPECT_EQ(e.code, kExitNoBeamTexture);
    }
    plat::SetTerminateThrows(false);
}
