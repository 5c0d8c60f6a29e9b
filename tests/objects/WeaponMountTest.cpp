/*
 * Checks when weapon mounts fire, what they put into the world and what each firing costs. The
 * mounts are given an owner, a weapon spec and muzzle points, and the tests call Fire, FireAt or
 * FireAlong with gCurrentTick set by hand. Since the fire tests don't run the world's ticks, new
 * shots are still where the mount put them when they are examined. The current player is shared
 * state: the fixture sets it to side 1, and tests of warnings and payment change it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "EffectsFixture.h"
#include "frame/SaveStream.h"
#include "objects/GunMount.h"
#include "objects/Shot.h"
#include "objects/WeaponMount.h"
#include "world/ObjectKinds.h"

using namespace effects;

namespace {

// A laser of refire 20 and life 100 at speed 50: a reach of 5000.
WeaponSpec& Laser() {
    // The mounts and their shots refer to this one object, so tests that need other values copy it
    // first.
    static WeaponSpec spec;
    const int32_t p[WeaponSpec::kParameterCount] = {
        kKindLaserShot, 0, 40, 50, 20, 100, 3, -1, 2, 0, 0, -1, 100, 0};
    spec.Set(p);
    return spec;
}

void FileShots() {
    const float extents[3] = {5, 5, 20};
    auto* laser = new Shot(extents, 20.0f, nullptr, 0, new TestArt());
    laser->m_kind = kKindLaserShot;
    ObjectBank::AddPrototype(kKindLaserShot, 0, laser, CopyShot);
}

// A side whose land mines and mine-layer drones cost 60 credits each.
class PricedSide : public ScenarioSide<HumanPlayer> {
public:
    using ScenarioSide<HumanPlayer>::ScenarioSide;
    // The price is found under word 4, and just for a Wraith as owner. Any other question is
    // answered with 0.
    int32_t GetWeaponStat(int32_t shotKind, int32_t ownerKind, int32_t word) override {
        return (shotKind == kKindGroundMine || shotKind == kKindMineLayerDrone) && ownerKind == kKindWraith &&
                       word == 4
                   ? 60
                   : 0;
    }
};

// The pose is a snapshot: an owner moved afterwards would need a new one.
Matrix34 PoseAt(const BasicObject& o) {
    Matrix34 m;
    MakePoseMatrix(&m, o.m_yaw, o.m_pitch, o.m_roll, o.m_position);
    return m;
}

} // namespace

class WeaponMountTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        FileShots();
        gCurrentPlayer = gPlayerTable[1];
    }
    void TearDown() override {
        // A test may leave this pointing at a side that lived in its own body, so it is cleared
        // before the base fixture is taken down.
        gCurrentPlayer = nullptr;
        EffectsTest::TearDown();
    }
    // The two muzzles mirror each other across the owner's middle, 30 units to each side, so a
    // shot's x tells which one it came from.
    const float m_muzzleA[3] = {30.0f, 10.0f, 50.0f};
    const float m_muzzleB[3] = {-30.0f, 10.0f, 50.0f};
};

TEST_F(WeaponMountTest, ABurstFiresItsShotsAGapApartAndTheRefireCountsFromItsEnd) {
    Target owner(kKindAITank, 1, 40000.0f, 40000.0f);
    // After the muzzles come the switches for convergence and alternation, then the burst length
    // of 12 and the gap of 5 ticks.
    GunMount gun(&owner, &Laser(), -1, m_muzzleA, m_muzzleB, 0, 0, 12, 5, 0);
    const Matrix34 pose = PoseAt(owner);
    std::vector<int32_t> fired;
    for (gCurrentTick = 0; gCurrentTick < 130; ++gCurrentTick)
        if (gun.Fire(0, 0, 0, &pose) == kFireFired) fired.push_back(gCurrentTick);
    std::vector<int32_t> expected;
    for (int32_t i = 0; i < 12; ++i) expected.push_back(20 + 5 * i); // ready at 20, then every 5
    // The first burst ends at 20 + 11 * 5 = 75 and the next starts at 95. Its seventh shot falls
    // on 125, and the eighth would come at 130, when the loop has ended.
    for (int32_t i = 0; i < 7; ++i) expected.push_back(95 + 5 * i);  // 20 after the 12th at 75
    EXPECT_EQ(fired, expected);
    // With convergence off, one shot leaves at each firing although two muzzles are given.
    EXPECT_EQ(MadeBy<Shot>(1).size(), fired.size());
    EXPECT_EQ(gun.m_ammo, -1); // never runs out, never changes

    // A hidden owner cannot fire, and its burst starts again; FireAt does not ask.
    owner.m_flags |= kFlagHidden;
    gun.m_burstLeft = 4;
    // Long past the refire time, so the refusal can come just from the owner being hidden.
    gCurrentTick = 1000;
    EXPECT_EQ(gun.Fire(0, 0, 0, &pose), kFireNotReady);
    EXPECT_EQ(gun.m_burstLeft, 12);
    EXPECT_EQ(gun.FireAt(&owner, 0), kFireFired);
}

TEST_F(WeaponMountTest, ConvergentMuzzlesTurnInAndAlternateOrFireTogether) {
    Target owner(kKindAITank, 1, 40000.0f, 40000.0f);
    const Matrix34 pose = PoseAt(owner);
    // The turn-in: twice the heading of (x of muzzle A, the reach).
    const int32_t a = AngleFromVector(30.0f, 5000.0f);
    for (int32_t alternate : {1, 0}) {
        GunMount gun(&owner, &Laser(), -1, m_muzzleA, m_muzzleB, 1, alternate, 1, 0, 0);
        std::vector<float> xs;
        std::vector<int32_t> yaws;
        for (int32_t round = 0; round < 4; ++round) {
            // Rounds are 20 ticks apart, exactly the refire time, so each one is ready.
            gCurrentTick = 100 + 20 * round;
            ASSERT_EQ(gun.Fire(0, 0, 0, &pose), kFireFired);
        }
        for (Shot* shot : MadeBy<Shot>(1)) {
            xs.push_back(shot->m_position[0] - 40000.0f);
            yaws.push_back(shot->m_yaw);
            // Removed so that the second pass counts its own shots alone.
            shot->Remove();
        }
        if (alternate) {
            EXPECT_EQ(xs, (std::vector<float>{30, -30, 30, -30}));
            // The muzzle at +30 turns towards -x and the one at -30 towards +x, each to the
            // middle. The mask wraps a negative angle into 0 to 2047.
            EXPECT_EQ(yaws[0], (-2 * a) & 0x7ff);
            EXPECT_EQ(yaws[1], (2 * a) & 0x7ff);
        } else {
            // Without alternation both muzzles fire in each round, A before B, so four rounds make
            // eight shots.
            EXPECT_EQ(xs, (std::vector<float>{30, -30, 30, -30, 30, -30, 30, -30}));
        }
    }
}

TEST_F(WeaponMountTest, FireAtStrikesAtTheTargetsFirstSphereOrMissesWithTheTimingAlone) {
    Target owner(kKindAITank, 1, 40000.0f, 40000.0f);
    Target target(kKindAITank, 2, 41000.0f, 40000.0f);
    GunMount gun(&owner, &Laser(), -1, m_muzzleA, m_muzzleB, 0, 0, 1, 0, 0);
    gCurrentTick = 50;
    // The second argument says whether the shot strikes. A miss still answers fired and starts the
    // refire time, so callers can't take that answer as proof of a shot.
    EXPECT_EQ(gun.FireAt(&target, 0), kFireFired); // a miss: no shot
    EXPECT_TRUE(MadeBy<Shot>(1).empty());
    EXPECT_EQ(gun.m_lastFireTick, 50);
    EXPECT_EQ(gun.FireAt(&target, 1), kFireNotReady);
    // 50 + 20: the first tick at which the mount is ready again.
    gCurrentTick = 70;
    EXPECT_EQ(gun.FireAt(&target, 1), kFireFired);
    const std::vector<Shot*> shots = MadeBy<Shot>(1);
    ASSERT_EQ(shots.size(), 1u);
    // The shot appears at the target's x of 41000, not at the muzzle.
    EXPECT_EQ(shots[0]->m_position[0], 41000.0f);
    EXPECT_EQ(shots[0]->m_owner, &owner);
    EXPECT_EQ(shots[0]->m_spec, &Laser());
    // Asked on the very tick of firing, it gives 5000, so the result isn't a share between 0 and
    // 1.
    EXPECT_FLOAT_EQ(gun.ReloadFraction(), 5000.0f);
}

TEST_F(WeaponMountTest, ASalvoFansOutAcrossItsBurstAndOneOfFewerThanTwoFiresPlainly) {
    std::vector<float> fan;
    // Counts down the shots left, as a burst does. The fraction climbs by a sixth to 1 with 7
    // left, then falls by a sixth to 0 with 1 left.
    for (int32_t left = 12; left >= 1; --left) fan.push_back(SpreadFraction(left, 12));
    const std::vector<float> expected = {1 / 6.0f, 2 / 6.0f, 3 / 6.0f, 4 / 6.0f, 5 / 6.0f, 1.0f,
                                         5 / 6.0f, 4 / 6.0f, 3 / 6.0f, 2 / 6.0f, 1 / 6.0f, 0.0f};
    for (size_t i = 0; i < fan.size(); ++i) EXPECT_FLOAT_EQ(fan[i], expected[i]) << i;
    EXPECT_EQ(SpreadFraction(1, 1), 0.0f);
    Target owner(kKindAITank, 1, 40000.0f, 40000.0f);
    const Matrix34 pose = PoseAt(owner);
    SpreadGunMount single(&owner, &Laser(), -1, m_muzzleA, m_muzzleB, 0, 0, 1, 0, 0);
    gCurrentTick = 100;
    EXPECT_EQ(single.Fire(0, 0, 0, &pose), kFireFired);
    EXPECT_EQ(MadeBy<Shot>(1).size(), 1u);
}

TEST_F(WeaponMountTest, TheLastRoundWarnsTheLocalPlayerAtMostEvery126Ticks) {
    // The caller keeps the tick of the last warning and SpendRound updates it. The steps share it,
    // so their order matters: 300 is too soon because of the warning at 200.
    uint32_t lastWarning = 0;
    gCurrentPlayer = gLocalPlayer;
    struct Step {
        int32_t tick, ammo;
        bool warns;
        uint32_t warnedAt;
        int32_t left;
    } steps[] = {
        {200, 1, true, 200, 0},                            // the last round: warned
        {300, 1, true, 200, 0},                            // 100 ticks later: too soon
        {326, 1, true, 326, 0},                            // 126 later
        {500, -1, true, 326, -1},                          // unlimited: never changes, never warns
        {600, 5, true, 326, 4},   {700, 1, false, 326, 0}, // an owner that is not warned
    };
    for (const Step& s : steps) {
        gCurrentTick = s.tick;
        int32_t ammo = s.ammo;
        SpendRound(ammo, s.warns, lastWarning);
        EXPECT_EQ(ammo, s.left) << s.tick;
        EXPECT_EQ(lastWarning, s.warnedAt) << s.tick;
    }
    // Another side's rounds never warn this machine's player.
    gCurrentPlayer = gPlayerTable[1];
    // Far more than 126 ticks after the last warning, so the side alone keeps it silent.
    gCurrentTick = 2000;
    int32_t ammo = 1;
    SpendRound(ammo, true, lastWarning);
    EXPECT_EQ(lastWarning, 326u);
    // A mount that is out answers 0.
    Target owner(kKindAITank, 1, 40000.0f, 40000.0f);
    GunMount gun(&owner, &Laser(), -1, m_muzzleA, m_muzzleB, 0, 0, 1, 0, 0);
    gun.m_ammo = 0;
    const Matrix34 pose = PoseAt(owner);
    EXPECT_EQ(gun.Fire(0, 0, 0, &pose), kFireNoAmmo);
    EXPECT_EQ(gun.FireAt(&owner, 1), kFireNoAmmo);
}

TEST_F(WeaponMountTest, MinesArePaidInCreditsAndASideThatCannotPaySpendsNothing) {
    ObjectBank::AddPlainPrototype(kKindGroundMine, 0, 0, false);
    ObjectBank::AddPlainPrototype(kKindMineLayerDrone, 0, 0, true);
    PricedSide side(1);
    side.SetActive();
    // Enough for one mine at 60 but not for two: 40 are left after the first.
    side.m_credits = 100;
    gCurrentPlayer = &side;
    Target owner(kKindWraith, 1, 40000.0f, 40000.0f);
    WeaponSpec mines = Laser();
    mines.m_shotKind = kKindGroundMine;
    const float muzzle[3] = {0.0f, 0.0f, -100.0f};
    AimedWeaponMount dropper(&owner, &mines, -1, muzzle);
    const Matrix34 pose = PoseAt(owner);
    gCurrentTick = 100;
    EXPECT_EQ(dropper.Fire(0, 0, 0, &pose), kFireFired);
    EXPECT_EQ(side.m_credits, 40);
    // The muzzle lies 100 behind the owner, so the mine drops at 40000 - 100.
    EXPECT_EQ(side.m_statics.m_sideNext->m_position[2], 39900.0f);
    // The refire time has passed, which leaves the missing credits as the one reason to refuse.
    gCurrentTick = 200;
    EXPECT_EQ(dropper.Fire(0, 0, 0, &pose), kFireCannotPay);
    EXPECT_EQ(side.m_credits, 40);
    // A refusal doesn't count as firing, so the mount needn't reload before it tries again.
    EXPECT_EQ(dropper.m_lastFireTick, 100);

    WeaponSpec drones = mines;
    drones.m_shotKind = kKindMineLayerDrone;
    PointWeaponMount layer(&owner, &drones, -1, muzzle);
    // Exactly the price: a side may spend its last credit.
    side.m_credits = 60;
    EXPECT_EQ(layer.Fire(0, 0, 0, &pose), kFireFired);
    EXPECT_EQ(side.m_credits, 0);
    // The side is local to this test, so what it was given is deleted here. The loop ends because
    // deleting an object takes it out of its list.
    for (BasicObject* head : {&side.m_otherMovers, &side.m_statics})
        while (head->m_sideNext) delete head->m_sideNext;
}

TEST_F(WeaponMountTest, ARepairKitDropsOnceAndAFailedDropLeavesTheMountReady) {
    MakeGround(0);
    ObjectBank::AddPlainPrototype(kKindPowerUp, 0, 0, true);
    auto* side = static_cast<HumanPlayer*>(gPlayerTable[0]);
    Target wraith(kKindWraith, 0, 40000.0f, 40000.0f);
    WeaponSpec kit = Laser();
    // For a dropped kit the spec's life and speed serve as distances, here from 300 to 600 units
    // from the Wraith.
    kit.m_lifeTicks = 300; // nearest
    kit.m_speed = 600.0f;  // farthest
    kit.m_ammo = 2;
    DropMount drop(&wraith, &kit);
    // A failed drop costs no round and leaves nothing pending, so the same mount can succeed once
    // the Wraith is there.
    EXPECT_EQ(drop.FireAlong(nullptr), kFireNotReady); // the side has no Wraith to drop beside
    EXPECT_EQ(drop.m_ammo, 2);
    EXPECT_EQ(drop.m_pending, 0);
    side->m_wraith = &wraith;
    EXPECT_EQ(drop.FireAlong(nullptr), kFireFired);
    EXPECT_EQ(drop.m_ammo, 1);
    EXPECT_EQ(drop.FireAlong(nullptr), kFireNotReady); // until its owner makes a new mount
    // One round is left, yet Fire reports none: this mount drops its kit through FireAlong.
    EXPECT_EQ(drop.Fire(0, 0, 0, nullptr), kFireNoAmmo);
    // The Wraith is local to this test while the side lives on into the teardown, so the link is
    // cut first.
    side->m_wraith = nullptr;
}

TEST_F(WeaponMountTest, AMountSavesItsAmmunitionAndLastFireTickAndKeepsThemOnABadRecord) {
    Target owner(kKindAITank, 1, 40000.0f, 40000.0f);
    GunMount gun(&owner, &Laser(), -1, m_muzzleA, m_muzzleB, 0, 0, 1, 0, 0);
    gun.m_ammo = 7;
    gun.m_lastFireTick = 1234;
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    SaveStream out;
    out.m_file = f;
    gun.Save(out);
    std::rewind(f);
    // Starts with unlimited ammunition, so the 7 found after loading must come from the record.
    GunMount loaded(&owner, &Laser(), -1, m_muzzleA, m_muzzleB, 0, 0, 1, 0, 0);
    SaveStream in;
    in.m_file = f;
    EXPECT_EQ(loaded.Load(in), 1);
    EXPECT_EQ(loaded.m_ammo, 7);
    EXPECT_EQ(loaded.m_lastFireTick, 1234);
    SaveStream past;
    past.m_file = f; // at the end: nothing more to read
    // The failed load has to leave both the mount's values alone, not half replace them.
    EXPECT_EQ(loaded.Load(past), 0);
    EXPECT_EQ(loaded.m_ammo, 7);
    std::fclose(f);
    // A last fire tick far in the future (a damaged record) leaves the mount not ready, never overflowing.
    loaded.m_lastFireTick = INT32_MAX;
    // Adding the refire of 20 to INT32_MAX would overflow, while 10 minus INT32_MAX still fits and
    // is simply far below 20.
    gCurrentTick = 10;
    const Matrix34 pose = PoseAt(owner);
    EXPECT_EQ(loaded.Fire(0, 0, 0, &pose), kFireNotReady);
}
