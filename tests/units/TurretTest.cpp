/*
 * Checks the turret family: what each member can hit, how it stands on the ground, how it aims and
 * fires, and how it treats orders. Turrets are made by kind, placed for a side and stepped by
 * calling Think and Move directly, with gCurrentTick advanced by hand where firing depends on it.
 * The tests that loop over cases remove their units at the end of each pass, so that one case's
 * units do not meet the next one's. Removed turrets stay allocated until TearDown, which frees
 * them through m_turrets.
 */
#include <memory>
#include <vector>

#include "UnitFixture.h"
#include "render/Terrain.h"
#include "units/TurretKinds.h"
#include "world/Targeting.h"

namespace {

// The base is twice as wide as it is deep, so a quarter turn changes which ground its corners
// reach.
constexpr float kHalfWidth = 300.0f, kHalfHeight = 100.0f, kHalfDepth = 150.0f;

// A member that finds every hostile candidate worth a shot, whatever its side's records say.
template <typename T> class Keen : public T {
public:
    using T::T;
    // With the same worth for each candidate, what a search finds depends on flags, side and range
    // and not on the side's records.
    int32_t TargetValue(const UnitStatRecord*, BasicObject*) override { return 1; }
};

class TurretTest : public UnitTest {
protected:
    void TearDown() override {
        // A removed turret has no m_sidePrev and is freed here; one still in its side's list is
        // left to the world's end. This must run before the base TearDown, after which a listed
        // turret may no longer be read.
        for (Turret* turret : m_turrets)
            if (!turret->m_sidePrev) delete turret;
        FreeTerrainGrid();
        gTerrainCells = nullptr;
        UnitTest::TearDown();
    }

    template <typename T> static T* Make() {
        const float extents[3] = {kHalfWidth, kHalfHeight, kHalfDepth};
        const float zero[3] = {0.0f, 0.0f, 0.0f};
        return new T(extents, 200.0f, nullptr, 0, 0, 0, nullptr, zero, zero, zero);
    }
    static Turret* MakeOfKind(uint8_t kind) {
        // Any kind not named here gives the plain turret, which is how kKindTurret is made.
        switch (kind) {
        case kKindLightTurret:
            return Make<Keen<LightTurret>>();
        case kKindHeavyTurret:
            return Make<Keen<HeavyTurret>>();
        case kKindSamSite:
            return Make<Keen<SamSite>>();
        default:
            return Make<Keen<Turret>>();
        }
    }
    // The turret is placed under a new id from its owner before it joins the owner's list. From
    // here on m_turrets keeps track of it, so a test calls Remove and does not delete it.
    Turret* PlaceTurret(Turret* turret, int32_t side, float x, float z, int32_t yaw = 0) {
        const float at[3] = {x, 0.0f, z};
        Player* owner = gPlayerTable[side];
        turret->Place(owner->NewObjectId(), at, yaw, 0, 0);
        owner->AddObject(turret);
        m_turrets.push_back(turret);
        return turret;
    }
    // Ground that rises 64 a cell toward +x: an eighth of the distance.
    static void MakeSlope() {
        // A failed assertion leaves only this function, not the test that called it. The heights
        // fit an int16_t up to column 511, where 511 * 64 is 32704.
        ASSERT_TRUE(NewTerrainGrid());
        for (int32_t row = 0; row < kTerrainSize; ++row)
            for (int32_t column = 0; column < kTerrainSize; ++column)
                TerrainCellAt(column, row).height = static_cast<int16_t>(column * 64);
    }

    std::vector<Turret*> m_turrets;
};

// Each member built from its prototype and copied from it keeps what it can hit and its tuning.
TEST_F(TurretTest, EachMemberKeepsItsKindFlagsAndTuningThroughTheCopy) {
    struct Case {
        uint8_t kind;
        bool hitsAir, hitsGround, targetable;
        int32_t weightA, range;
        int16_t barrelMax;
        uint32_t targetMask;
    };
    const Case cases[] = {
        {kKindTurret, true, true, false, 55, 11000, 256, 0x8040},
        {kKindLightTurret, true, true, false, 55, 11000, 256, 0x8040},
        {kKindHeavyTurret, false, true, true, 55, 11000, 256, 0x8040},
        {kKindSamSite, true, false, false, 90, 14000, 28, kFlagFlying},
    };
    for (const Case& c : cases) {
        // The prototype is never placed and dies with this pass, while the copy lives on until
        // TearDown, so the copy must not depend on it.
        std::unique_ptr<Turret> prototype(MakeOfKind(c.kind));
        Turret* copy = nullptr;
        switch (c.kind) {
        case kKindLightTurret:
            copy = new LightTurret(static_cast<LightTurret*>(prototype.get()));
            break;
        case kKindHeavyTurret:
            copy = new HeavyTurret(static_cast<HeavyTurret*>(prototype.get()));
            break;
        case kKindSamSite:
            copy = new SamSite(static_cast<SamSite*>(prototype.get()));
            break;
        default:
            copy = new Turret(prototype.get());
        }
        PlaceTurret(copy, 1, 20000.0f, 20000.0f);
        // The flags, pitch limits and target mask must hold in both objects; the weights and the
        // search range are checked on the placed copy alone.
        for (Turret* t : {prototype.get(), copy}) {
            EXPECT_EQ(t->m_kind, c.kind);
            EXPECT_EQ((t->m_flags & kFlagCanHitFlying) != 0, c.hitsAir) << int(c.kind);
            EXPECT_EQ((t->m_flags & kFlagCanHitGround) != 0, c.hitsGround) << int(c.kind);
            EXPECT_EQ((t->m_flags & kFlagTargetable) != 0, c.targetable) << int(c.kind);
            EXPECT_EQ(t->BarrelMaxPitch(), c.barrelMax);
            EXPECT_EQ(t->BarrelMinPitch(), -512);
            EXPECT_EQ(t->TargetFlagMask(), c.targetMask);
        }
        EXPECT_EQ(copy->m_weightA, c.weightA) << int(c.kind);
        EXPECT_EQ(copy->m_keepOrderWeight, 10);
        EXPECT_EQ(copy->m_searchRange, c.range) << int(c.kind);
        copy->Remove();
    }
}

TEST_F(TurretTest, ATurretOnASlopeStandsAtItsLowestBaseCorner) {
    MakeSlope();
    // The centre's ground is 2500. Facing +z the base spans 300 either way along the slope; facing +x
    // only 150.
    const struct {
        // The position is the turret's centre, so half the height is added to the lowest corner's
        // ground. At yaw 0 that corner is at x = 19700, giving 2462.5 + 100 = 2562.5; at yaw 512
        // it is at 19850, giving 2481.25 + 100 = 2581.25.
        int32_t yaw;
        float y;
    } cases[] = {{0, 19700.0f / 8.0f + kHalfHeight}, {512, 19850.0f / 8.0f + kHalfHeight}};
    for (const auto& c : cases) {
        Turret* turret = PlaceTurret(Make<Turret>(), 1, 20000.0f, 20000.0f, c.yaw);
        EXPECT_NEAR(turret->m_position[1], c.y, 0.01f) << c.yaw;
        EXPECT_EQ(turret->m_pitch, 0); // the base never tilts to the ground
        EXPECT_EQ(turret->m_roll, 0);
        turret->Remove();
    }
}

TEST_F(TurretTest, AMoveOrderEndsOnTheNextThinkAndTheTurretKeepsItsPlace) {
    for (int32_t code : {kOrderMoveTo, kOrderMoveAt}) {
        Turret* turret = PlaceTurret(Make<Turret>(), 1, 20000.0f, 20000.0f);
        const float away[3] = {30000.0f, kNoHeight, 30000.0f};
        turret->SetOrderAt(1, code, nullptr, away, 0, 0, 0);
        ASSERT_EQ(turret->m_order->m_code, code);
        // One Think is enough to drop the move order, and a guard order stands in its place, so
        // m_order is not left null.
        turret->Think();
        ASSERT_NE(turret->m_order, nullptr);
        EXPECT_EQ(turret->m_order->m_code, kOrderGuardActive);
        // Further ticks would show any movement left over from the order; the position is compared
        // exactly, without a tolerance.
        for (int32_t tick = 0; tick < 10; ++tick) {
            turret->Think();
            turret->Move();
        }
        EXPECT_EQ(turret->m_position[0], 20000.0f);
        EXPECT_EQ(turret->m_position[2], 20000.0f);
        turret->Remove();
    }
}

// Who may be picked: the SAM site takes only what flies, the heavy turret nothing that flies.
TEST_F(TurretTest, EachMemberPicksOnlyTargetsItCanHit) {
    struct Case {
        uint8_t kind;
        bool flying;
        bool picked;
    };
    const Case cases[] = {
        {kKindTurret, false, true},     {kKindTurret, true, true},       {kKindSamSite, false, false},
        {kKindSamSite, true, true},     {kKindHeavyTurret, false, true}, {kKindHeavyTurret, true, false},
        {kKindLightTurret, true, true},
    };
    for (const Case& c : cases) {
        Turret* turret = PlaceTurret(MakeOfKind(c.kind), 1, 20000.0f, 20000.0f);
        TestUnit* target = Place(2, 23000.0f, 20000.0f);
        // The flag is set after placing, so the same kind of test unit serves as both a ground and
        // a flying target.
        if (c.flying) target->m_flags |= kFlagFlying;
        // The search and the single-target test below must agree, or a turret could pick a target
        // that it would then reject.
        BasicObject* found = turret->SearchForTarget(turret->TargetFlagMask(), 1);
        EXPECT_EQ(found == target, c.picked) << int(c.kind) << " flying " << c.flying;
        EXPECT_EQ(IsHostileTarget(target, turret) != 0, c.picked);
        target->Remove();
        turret->Remove();
    }
}

// A ground target to the east: the turret swings round and fires with the tank's aiming; the SAM site
// never shoots at it.
TEST_F(TurretTest, ATurretTurnsToAGroundTargetAndFiresButASamSiteDoesNot) {
    const struct {
        uint8_t kind;
        int32_t specEntry;
        bool fires;
    } cases[] = {{kKindTurret, 13, true}, {kKindHeavyTurret, 15, true}, {kKindSamSite, 16, false}};
    for (const auto& c : cases) {
        // Entries are numbered from 1, so entry 13 is index 12. The entry is filled before the
        // turret is made and placed, since its main mount depends on it, and cleared once the
        // mount exists.
        gPlayerTable[1]->m_weaponSpecs[c.specEntry - 1] = &scenario::ShellSpec();
        Turret* turret = PlaceTurret(MakeOfKind(c.kind), 1, 20000.0f, 20000.0f);
        gPlayerTable[1]->m_weaponSpecs[c.specEntry - 1] = nullptr;
        ASSERT_NE(turret->m_mainMount, nullptr);
        TestUnit* target = Place(2, 23000.0f, 20000.0f);
        const int32_t start = gCurrentTick;
        int32_t firedAt = -1;
        // The loop ends at the first shot, or after 200 ticks with firedAt still -1, which is the
        // result expected of the SAM site.
        for (int32_t tick = 1; tick <= 200 && firedAt < 0; ++tick) {
            gCurrentTick = start + tick;
            turret->Think();
            turret->Move();
            // Only a fire tick later than the start counts, so the mount's initial value cannot
            // pass for a shot.
            if (turret->m_mainMount->m_lastFireTick > start) firedAt = tick;
        }
        EXPECT_EQ(firedAt > 0, c.fires) << int(c.kind);
        if (c.fires) {
            // East is yaw 512, a quarter of a 2048-step turn; 40 steps either way is about 7
            // degrees.
            EXPECT_NEAR(turret->m_turretYaw, 512, 40) << int(c.kind);
        }
        target->Remove();
        turret->Remove();
    }
}

TEST_F(TurretTest, AShotFromAnEnemyIsEngagedWithoutAnOrder) {
    Turret* turret = PlaceTurret(Make<Turret>(), 1, 20000.0f, 20000.0f);
    TestUnit* friendUnit = Place(1, 21000.0f, 20000.0f);
    TestUnit* enemy = Place(2, 23000.0f, 20000.0f);
    turret->m_ticksSinceHit = 40;
    // A friend's shot must leave both the target and the hit timer alone; the value 40 makes a
    // wrong reset visible.
    turret->OnShotAt(friendUnit, 10);
    EXPECT_EQ(turret->m_target, nullptr);
    EXPECT_EQ(turret->m_ticksSinceHit, 40);
    turret->OnShotAt(enemy, 10);
    EXPECT_EQ(turret->m_target, enemy);
    EXPECT_EQ(turret->m_targetId, enemy->m_id);
    EXPECT_EQ(turret->m_ticksSinceHit, 0);
    // The guard order is still the only one: the target is taken up without queuing an attack
    // order.
    EXPECT_EQ(turret->m_order->m_code, kOrderGuardActive);
    EXPECT_EQ(turret->m_order->m_next, nullptr);
}

TEST_F(TurretTest, ASinkingTurretGoesDownTwentyATickToItsEndHeightAndNoLower) {
    Turret* turret = PlaceTurret(Make<Turret>(), 1, 20000.0f, 20000.0f);
    // No terrain is made here, so the ground is at 0 and the centre starts at the half height of
    // 100.
    ASSERT_EQ(turret->m_position[1], kHalfHeight);
    const float here[3] = {20000.0f, kNoHeight, 20000.0f};
    turret->SetOrderAt(1, kOrderInRoute, nullptr, here, 0, 0, 0);
    std::vector<float> heights;
    // The sinking takes three steps; the limit of 12 stops the loop if the order should never end.
    for (int32_t tick = 0; tick < 12 && turret->m_order->m_code == kOrderInRoute; ++tick) {
        turret->Move();
        heights.push_back(turret->m_position[1]);
    }
    // It ends 0.45 of its half height above the ground: 80 and 60 are still above that, the next step
    // would pass it and stops there, so the end height is the last one drawn and it never bobs back up.
    const std::vector<float> expected = {80, 60, 0.45f * kHalfHeight};
    ASSERT_EQ(heights.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(heights[i], expected[i]) << i;
    EXPECT_NE(turret->m_order->m_code, kOrderInRoute);
}

} // namespace
