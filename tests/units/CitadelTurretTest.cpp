// The citadel tower and its upgrade: the rise with its hit points, armour and fires by damage, the
// manned tower's commands and aim, the blocking sectors, the defence turrets' deployment, refunds
// and loss, and the saved record.
#include <memory>
#include <vector>

#include "UnitFixture.h"
#include "audio/SoundManager.h"
#include "frame/AppState.h"
#include "frame/SaveStream.h"
#include "objects/Citadel.h"
#include "objects/CitadelTurretUpgrade.h"
#include "objects/Explosion.h"
#include "objects/TeleportExplosion.h"
#include "objects/UpgradeCarrier.h"
#include "objects/UpgradePool.h"
#include "sides/HumanPlayer.h"
#include "sides/UnitStats.h"
#include "units/Aav.h"
#include "units/CitadelTurret.h"
#include "world/CommandNode.h"
#include "world/Geometry.h"
#include "world/ObjectBank.h"
#include "world/ObjectKindTable.h"
#include "world/RandomTable.h"
#include "world/StatRecords.h"
#include "world/TickLoop.h"

namespace {

// The middle of the citadel. The tower stands here too, as this is the first position in the plan.
constexpr float kX = 50000.0f, kZ = 50000.0f;

// A defence turret whose death is only counted: the test has no explosion art.
int32_t gTurretDeaths = 0;
// The bank makes turrets by copying a prototype, so the count is global and not a field. A test
// that reads it sets it to 0 first.
class QuietTurret : public Turret {
public:
    using Turret::Turret;
    void Die(BasicObject*) override { ++gTurretDeaths; }
};

// The cast is unchecked, so each kind must be filed with the copy function of the type its
// prototype really has.
template <typename T> BasicObject* Copy(const BasicObject* p) {
    return new T(static_cast<const T*>(p));
}

// One citadel stands in the mission, owned by nobody until a test captures it; the tower's upgrade
// item then sits in slot 0. No test here runs the world loop. Time passes through Tick or a test's
// own loop, so other objects stand still unless a test moves them.
class CitadelTurretTest : public UnitTest {
protected:
    // A prototype under each model index the kind has: the bank keeps none under another.
    template <typename Make>
    static void FileEachModel(uint8_t kind, ObjectBank::CopyConstructor copy, Make make) {
        // The maker is called once per model index, so each index gets a prototype of its own. The
        // kind must be in the kind table, as its capacity is read without a check.
        for (int16_t model = 0; model < FindObjectKind(kind)->capacity; ++model)
            ObjectBank::AddPrototype(kind, model, make(), copy);
    }
    void SetUp() override {
        UnitTest::SetUp();
        InitUnitStats();
        const float extents[3] = {100, 100, 100}, zero[3] = {0, 0, 0};
        FileEachModel(kKindCitadelTurret, Copy<CitadelTurret>, [&] {
            return new CitadelTurret(extents, 150.0f, nullptr, 0, 0, 0, nullptr, zero, zero, zero);
        });
        FileEachModel(kKindTurret, Copy<QuietTurret>, [&] {
            return new QuietTurret(extents, 150.0f, nullptr, 0, 0, 0, nullptr, zero, zero, zero);
        });
        FileEachModel(kKindUpgradeCarrier, Copy<UpgradeCarrier>,
                      [&] { return new UpgradeCarrier(extents, 60, nullptr, 0, nullptr); });
        ObjectBank::AddPrototype(kKindTeleportExplosion, 0, new TeleportExplosion(), Copy<TeleportExplosion>);
        // Four points as x, y, z: the middle first, then three others 2000 units away from it. The
        // plan's count of three hard points leaves the middle one out.
        const float positions[12] = {kX, 0, kZ, kX + 2000, 0, kZ, kX, 0, kZ + 2000, kX - 2000, 0, kZ};
        const int16_t headings[4] = {0, 0, 0, 0};
        CitadelPlan plan;
        plan.claim[0] = kX - 1000;
        plan.claim[1] = kZ - 1000;
        plan.claim[2] = kX + 1000;
        plan.claim[3] = kZ + 1000;
        plan.positions = positions;
        plan.headings = headings;
        plan.hardPoints = 3;
        m_citadel = new Citadel(plan);
        // The mission is given the fixture's own array, so TearDown has to take it back before the
        // fixture goes.
        m_table[0] = m_citadel;
        SetMissionCitadels(m_table, 1);
    }
    void TearDown() override {
        gGamePhase = 0;
        // A captured citadel is still in its owner's list and must leave it before the delete. The
        // cast gives null for a citadel nobody owns, and then there is nothing to undo.
        if (auto* owner = dynamic_cast<CitadelPlayer*>(m_citadel->m_owner))
            owner->RemoveOwnedCitadel(m_citadel);
        delete m_citadel;
        SetMissionCitadels(nullptr, 0);
        FreeUpgradePool();
        UnitTest::TearDown();
    }
    HumanPlayer& Human() { return *static_cast<HumanPlayer*>(gPlayerTable[0]); }
    // The first side's tower: standing at once out of play, rising when captured in play.
    CitadelTurretUpgrade* Capture(bool inPlay) {
        // Enough money that the price of the tower cannot decide the outcome.
        Human().SetMoney(10000000);
        m_citadel->CaptureAs(&Human(), 1, inPlay);
        return static_cast<CitadelTurretUpgrade*>(m_citadel->m_slots[0]);
    }
    static CitadelTurret* TowerOf(const CitadelTurretUpgrade* item) {
        return static_cast<CitadelTurret*>(item->Tower());
    }
    // Lands a tower that arrived in play and brings the clock to its landing.
    CitadelTurret* RisingTower() {
        // The phase is set before the capture, because a tower captured in play arrives by carrier
        // and has to be ticked down to its landing.
        gGamePhase = kPhaseMission;
        CitadelTurretUpgrade* item = Capture(true);
        while (item->m_state != Upgrade::kInstalled) Tick(item);
        return TowerOf(item);
    }
    // Advances the clock, then the carrier, then the item, so the item sees where the carrier is
    // in this tick. Once the tower has landed there is no carrier and only the item runs.
    void Tick(CitadelTurretUpgrade* item) {
        ++gCurrentTick;
        gCurrentPlayer = &Human();
        if (BasicObject* carrier = item->Carrier()) static_cast<UpgradeCarrier*>(carrier)->Move();
        item->Tick();
    }
    // Packs both values low byte first, so 0x1234 becomes 0x34, 0x12, and hands the record to the
    // tower as a command.
    static void Command(CitadelTurret& tower, uint8_t code, uint16_t a = 0, uint16_t b = 0) {
        MediumCommandNode record;
        record.m_code = code;
        record.m_payload[0] = uint8_t(a);
        record.m_payload[1] = uint8_t(a >> 8);
        record.m_payload[2] = uint8_t(b);
        record.m_payload[3] = uint8_t(b >> 8);
        tower.ExecuteCommand(&record);
    }

    Citadel* m_citadel = nullptr;
    Citadel* m_table[1] = {};
};

TEST_F(CitadelTurretTest, ATowerPlacedInPlayRisesWithItsHitPointsAndComesOnlineAtTheEnd) {
    CitadelTurret* tower = RisingTower();
    ASSERT_NE(tower, nullptr);
    const int32_t full = tower->MaxHitPoints();
    ASSERT_GT(full, CitadelTurret::kRiseStartHitPoints);
    EXPECT_EQ(tower->m_hitPoints, CitadelTurret::kRiseStartHitPoints);
    EXPECT_EQ(tower->GetMaxHitPoints(), CitadelTurret::kRiseStartHitPoints);
    EXPECT_EQ(tower->GetArmourLevel(), 0) << "a rising tower has no armour";
    EXPECT_FALSE(IsTowerOnline(m_citadel->m_slots[0]));
    // Taken off at the lowest maximum, to show that the same 40 stay lost however far the maximum
    // grows.
    tower->m_hitPoints -= 40;
    // The rise counts from the capture, the carrier's way down included; it is watched from here.
    tower->m_riseStart = gCurrentTick;
    auto* item = static_cast<CitadelTurretUpgrade*>(m_citadel->m_slots[0]);
    while (tower->m_riseStep < 1) Tick(item);
    // A step lasts 937 / 30 = 31.23 ticks. Tick 31 still falls short of it, so the first step
    // shows at 32.
    EXPECT_EQ(gCurrentTick - tower->m_riseStart, 32) << "the first step of 937 / 30 ticks";
    // Each of the 30 steps adds a thirtieth of what lies above 100. For a full 1600 the first step
    // gives 1500 / 30 + 100 = 150, and the damaged tower stands at 110. The float product is cut
    // to a whole number, so the factor's last digits matter.
    const int32_t stepMax = static_cast<int32_t>(static_cast<float>(full - 100) * 0.033333335f) + 100;
    EXPECT_EQ(tower->GetMaxHitPoints(), stepMax);
    EXPECT_EQ(tower->m_hitPoints, stepMax - 40) << "damage taken while rising stays taken";
    while (tower->IsRising()) Tick(item);
    EXPECT_EQ(gCurrentTick - tower->m_riseStart, CitadelTurret::kRiseTicks);
    EXPECT_EQ(tower->m_hitPoints, full - 40);
    // The same check was false at the landing: the tower comes online when the rise ends, not when
    // it is installed.
    EXPECT_TRUE(IsTowerOnline(item));
}

TEST_F(CitadelTurretTest, ArmourIsTwelveFromHalfHealthDown) {
    CitadelTurret* tower = TowerOf(Capture(false));
    ASSERT_NE(tower, nullptr);
    const int32_t full = tower->GetMaxHitPoints();
    // The qualified call passes by the tower's own override and gives the level it would have
    // without the damage rule.
    const int32_t own = tower->AI::GetArmourLevel();
    // Twice the hit points are compared with the full value, which avoids rounding. A full 100
    // gives 51 and 102, a full 101 also gives 51 and 102; both lie above full, so one point over
    // half still has the plain armour.
    tower->m_hitPoints = full / 2 + 1;
    EXPECT_EQ(tower->GetArmourLevel(), 2 * (full / 2 + 1) <= full ? 12 : own);
    tower->m_hitPoints = full / 2;
    EXPECT_EQ(tower->GetArmourLevel(), 12);
    tower->m_hitPoints = 0;
    EXPECT_EQ(tower->GetArmourLevel(), own) << "a dead tower has its plain armour";
}

// The aim and fire reach the tower as commands; a peer's values are held to the tower's limits.
TEST_F(CitadelTurretTest, CommandsFireOnlyWhenMannedAndAimWithinTheLimits) {
    CitadelTurret* tower = TowerOf(Capture(false));
    ASSERT_NE(tower, nullptr);
    Command(*tower, CitadelTurret::kFireOn);
    EXPECT_EQ(tower->m_latched & CitadelTurret::kFireHeld, 0u) << "an unmanned tower holds no fire";
    // The fire command that was just ignored is sent again after this, so manning the tower is the
    // one difference between the two.
    tower->TakeControl();
    Command(*tower, CitadelTurret::kFireOn);
    EXPECT_NE(tower->m_latched & CitadelTurret::kFireHeld, 0u);
    Command(*tower, CitadelTurret::kFireOff);
    EXPECT_EQ(tower->m_latched & CitadelTurret::kFireHeld, 0u);
    // The pitch is read as signed and held between -398 and 199, while the yaw keeps its low 11
    // bits. So 0x8000, which is -32768, becomes -398, and 0xfe72 is exactly -398 and stays. A yaw
    // of 0x800 wraps to 0 and 0x1234 to 0x234.
    const struct {
        uint16_t pitch, yaw;
        int16_t wantPitch, wantYaw;
    } aims[] = {
        {100, 300, 100, 300},     {0x8000, 0x7ff, -398, 0x7ff}, {0x7fff, 0xffff, 199, 0x7ff},
        {0xfe72, 0x800, -398, 0}, {200, 0x1234, 199, 0x234},
    };
    for (const auto& a : aims) {
        Command(*tower, CitadelTurret::kAim, a.pitch, a.yaw);
        EXPECT_EQ(tower->m_barrelPitch, a.wantPitch) << a.pitch;
        EXPECT_EQ(tower->m_turretRelativeYaw, a.wantYaw) << a.yaw;
    }
    // Bits are put into both words by hand, so that letting go is seen to clear them whole and not
    // just the fire bit.
    tower->m_held = 0x40;
    tower->m_latched = 0x41;
    Command(*tower, CitadelTurret::kReleaseControls);
    EXPECT_EQ(tower->m_latched | tower->m_held, 0u);
}

TEST_F(CitadelTurretTest, ALeftTowerKeepsItsAimOnlyAfterQuietTicks) {
    CitadelTurret* tower = TowerOf(Capture(false));
    ASSERT_NE(tower, nullptr);
    // Well over the quiet time, so a recent hit plays no part in the first manning.
    tower->m_ticksSinceHit = 500;
    tower->TakeControl();
    EXPECT_NE(tower->m_latched & CitadelTurret::kIdleSpin, 0u) << "the first manning spins idle";
    EXPECT_TRUE(tower->IsManned());
    tower->ControlStep(1);
    // One step of the idle spin leaves the drawn yaw at 14.
    EXPECT_EQ(tower->m_drawnTurretRelativeYaw, 14);
    // This is the aim that ReleaseControl remembers. The drawn angles are zeroed afterwards, so 50
    // and 700 can come back only from that memory.
    tower->m_drawnBarrelPitch = 50;
    tower->m_drawnTurretRelativeYaw = 700;
    tower->ReleaseControl();
    EXPECT_FALSE(tower->IsManned());
    tower->m_drawnBarrelPitch = 0;
    tower->m_drawnTurretRelativeYaw = 0;
    // The limit is strict: 161 ticks without a hit bring the remembered aim back, while 160, tried
    // below, do not.
    tower->m_ticksSinceHit = 161;
    tower->TakeControl();
    EXPECT_EQ(tower->m_drawnBarrelPitch, 50);
    EXPECT_EQ(tower->m_drawnTurretRelativeYaw, 700);
    EXPECT_EQ(tower->m_latched & CitadelTurret::kIdleSpin, 0u);
    tower->ReleaseControl();
    // Differs from the remembered 50, so the check can tell the aim of the moment from the stored
    // one.
    tower->m_drawnBarrelPitch = -20;
    tower->m_ticksSinceHit = 160;
    tower->TakeControl();
    EXPECT_EQ(tower->m_drawnBarrelPitch, -20) << "under fire the current aim is kept";
}

TEST_F(CitadelTurretTest, AHardPointSectorBlocksOnlyWithinItsPitchHeadingAndDistance) {
    CitadelTurret* tower = TowerOf(Capture(false));
    ASSERT_NE(tower, nullptr);
    // A stand-alone object that has not joined any side; the tower only needs its kind and
    // position. It lives on the stack, so the order has to let go of it before the test ends.
    Turret target(tower);
    target.m_kind = kKindAITank;
    tower->m_orderTarget = &target;
    m_citadel->m_distances[1] = 3000.0f;
    // Lowest and highest pitch, then first and last heading. The heading runs from 2000 up to 2047
    // and on from 0 to 100, so 2040 and 50 lie inside and 500 outside.
    const int16_t sector[4] = {-50, 40, 2000, 100}; // wraps through 0
    std::copy(sector, sector + 4, m_citadel->m_sectors[1]);
    // The hard point is 3000 away, so a target at 2000 stands in front of it and is not blocked.
    // The pitch limits are themselves free, as -50 and 40 show while -49 is blocked; the end
    // heading of 100 still blocks.
    const struct {
        float distance;
        int16_t pitch, heading;
        int32_t blocked;
    } cases[] = {
        {5000, 0, 50, 1},   {5000, 0, 2040, 1}, {2000, 0, 50, 0},    {5000, 40, 50, 0},
        {5000, -50, 50, 0}, {5000, 0, 500, 0},  {5000, -49, 100, 1},
    };
    for (const auto& c : cases) {
        target.m_position[0] = kX;
        target.m_position[2] = kZ + c.distance;
        tower->m_barrelPitch = c.pitch;
        // The cases give world headings, but the turret's yaw is relative to the tower. The mask
        // brings a negative difference back into range: heading 50 with the tower at 100 gives
        // -50, which becomes 1998.
        tower->m_turretRelativeYaw = static_cast<int16_t>((c.heading - tower->m_yaw) & 0x7ff);
        EXPECT_EQ(tower->FireBlocked(), c.blocked) << c.distance << " " << c.pitch << " " << c.heading;
    }
    // Cleared before the target goes out of scope, so the tower is not left with a dead pointer.
    tower->m_orderTarget = nullptr;
}

TEST_F(CitadelTurretTest, AFreeRequestCellTakesItsCentreWithOneDraw) {
    CitadelTurretUpgrade* item = Capture(false);
    // What the teleport itself draws in bringing a turret in, measured alone.
    BasicObject* probe = ObjectBank::Take(kKindTurret, 0);
    auto* alone = static_cast<TeleportExplosion*>(ObjectBank::Take(kKindTeleportExplosion, 0));
    const float far[3] = {20000.0f, 0.0f, 20000.0f};
    // The index moves on with each draw, so the difference between two readings counts the draws.
    int32_t drawn = gRandomIndex;
    alone->Begin(Human().NewObjectId(), far, 0, probe, TeleportExplosion::kIn, 0);
    Human().AddObject(alone);
    // Taken off the total below, so what remains is the draw the deployment makes for itself.
    const int32_t teleportDraws = gRandomIndex - drawn;
    drawn = gRandomIndex;
    EXPECT_EQ(item->DeployTurret(kKindTurret, kX + 3000.7f, kZ + 100.2f), CitadelTurretUpgrade::kDeployed);
    EXPECT_EQ(gRandomIndex - drawn, 1 + teleportDraws);
    EXPECT_EQ(item->m_turretsAvailable, 2);
    // The newest object comes first after the list head, so this is the teleport from the
    // deployment and not the one measured before it.
    BasicObject* last = Human().m_otherMovers.m_sideNext;
    auto* teleport = dynamic_cast<TeleportExplosion*>(last);
    ASSERT_NE(teleport, nullptr);
    // 53000 lies in the cell from 52736; 50000 in the cell from 49664.
    EXPECT_EQ(teleport->m_position[0], 52736.0f + 256.0f);
    // Cells are 512 wide. The requested z of 50100.2 lies in cell 97, which starts at 97 * 512 =
    // 49664, so the turret comes in at the centre, 49920.
    EXPECT_EQ(teleport->m_position[2], 49664.0f + 256.0f);
}

TEST_F(CitadelTurretTest, AnOutsideRequestFailsAtOnceAndABlockedWorldAfterTwentyOneCircleDraws) {
    CitadelTurretUpgrade* item = Capture(false);
    // The corner cell is taken first, so a request just outside the edge finds no free cell even
    // if it is rounded into this one.
    SetPlacementBit(0, 0, kPlacementSet);
    int32_t drawn = gRandomIndex;
    EXPECT_EQ(item->DeployTurret(kKindTurret, -10.0f, 100.0f), CitadelTurretUpgrade::kNoRoom);
    // The draw is spent even though the request fails, so a refusal still moves the random
    // sequence on.
    EXPECT_EQ(gRandomIndex - drawn, 1);
    EXPECT_EQ(item->m_turretsAvailable, 3);
    // All 256 by 256 cells are taken, so no point drawn around the request can be free and the
    // search runs to its limit.
    for (int32_t x = 0; x < 256; ++x)
        for (int32_t z = 0; z < 256; ++z) SetPlacementBit(x, z, kPlacementSet);
    drawn = gRandomIndex;
    EXPECT_EQ(item->DeployTurret(kKindTurret, kX + 3000.0f, kZ), CitadelTurretUpgrade::kNoRoom);
    EXPECT_EQ(gRandomIndex - drawn, 22) << "one draw, then 20 tested points and the 21st drawn";
    // Neither failure used up one of the three turrets.
    EXPECT_EQ(item->m_turretsAvailable, 3);
}

// Three standing turrets use the tower up; a lost one frees its entry; selling the tower pays each
// turret back by its health.
TEST_F(CitadelTurretTest, TurretsComeGoAndAreRefundedByHealth) {
    CitadelTurretUpgrade* item = Capture(false);
    std::vector<BasicObject*> turrets;
    for (int32_t k = 0; k < 3; ++k) {
        ASSERT_EQ(PlaceTurret(item, kKindTurret, static_cast<int32_t>(kX) + 3000 * (k + 1),
                              static_cast<int32_t>(kZ)),
                  0);
        // Has to be read right after each placement, while that turret's teleport is still the
        // newest in the list. The teleport's target is the turret it brings in.
        auto* teleport = static_cast<TeleportExplosion*>(Human().m_otherMovers.m_sideNext);
        turrets.push_back(teleport->m_target);
    }
    for (BasicObject* t : turrets) {
        ASSERT_NE(t, nullptr);
        // Each turret carries the id of the tower's structure, which ties it to the tower that
        // sent it.
        EXPECT_EQ(static_cast<Turret*>(t)->m_hardPointBuildingId, item->m_structure->m_id);
    }
    EXPECT_EQ(TurretsAvailable(item), 0);
    // The three entries are full, and the refusal has a code of its own, 6, where a successful
    // placement gives 0.
    EXPECT_EQ(PlaceTurret(item, kKindTurret, static_cast<int32_t>(kX), 60000), 6);
    turrets[1]->Remove();
    EXPECT_EQ(TurretsAvailable(item), 1);
    EXPECT_EQ(item->m_deployed[1], nullptr);

    turrets[0]->m_hitPoints = turrets[0]->GetMaxHitPoints() / 4;
    // Emptied first, so the credits after the sale are the refund and nothing else.
    Human().SetMoney(0);
    const int32_t price = Human().GetUnitPrice(kKindTurret);
    const int32_t most = turrets[0]->GetMaxHitPoints();
    // The first turret pays for the quarter of its health left, the third its whole price, and the
    // one already lost nothing. At a price of 500 and 1000 hit points that is 500 * 250 / 1000 +
    // 500 = 625. The fraction is cut off before the whole price is added.
    const int32_t expected = static_cast<int32_t>(static_cast<float>(price) *
                                                  (static_cast<float>(most / 4) / static_cast<float>(most))) +
                             price;
    item->Remove(1);
    EXPECT_EQ(Human().m_credits, expected);
    EXPECT_EQ(item->m_turretsAvailable, 3);
}

TEST_F(CitadelTurretTest, ATowerThatFallsTakesItsTurretsWithIt) {
    CitadelTurretUpgrade* item = Capture(false);
    // The count is global and may hold deaths from an earlier test.
    gTurretDeaths = 0;
    ASSERT_EQ(item->DeployTurret(kKindTurret, kX + 3000.0f, kZ), 0);
    auto* teleport = static_cast<TeleportExplosion*>(Human().m_otherMovers.m_sideNext);
    BasicObject* turret = teleport->m_target;
    ASSERT_EQ(item->m_deployed[0], turret);
    CitadelTurret* tower = TowerOf(item);
    // No hit points left makes the removal a fall and not a sale, so the turret dies with the
    // tower.
    tower->m_hitPoints = 0;
    tower->Remove();
    EXPECT_EQ(turret->m_id, 0) << "the turret was removed";
    EXPECT_EQ(gTurretDeaths, 1);
    EXPECT_EQ(m_citadel->m_slots[0], nullptr);
}

// A tower struck down is reported to its own side's player alone, at the square it stood on, although
// the removal that comes before the reports clears its id and position: first that it fell, then (once
// that speech is over) what felled it, a satellite strike or a bomber's bomb.
TEST_F(CitadelTurretTest, AFallenTowerIsReportedOnlyToItsOwnSideAtItsSquare) {
    scenario::FileEffects();
    // The tower belongs to the second side, so the first can serve as the enemy who must hear
    // nothing.
    auto* owner = static_cast<HumanPlayer*>(gPlayerTable[1]);
    owner->SetMoney(10000000);
    const int32_t wasEnabled = gSoundManager.m_enabled;
    gSoundManager.m_enabled = 1; // speech starts without a device: its rows are only recorded
    Player* const wasLocal = gLocalPlayer;
    // The report looks at what struck: here the kind alone tells. The bomb below is an explosion,
    // and what tells is the kind of the object it came from.
    Thing strike(kKindKsatStrike, 0, kX, kZ);
    Explosion bomb;
    bomb.m_kind = kKindExplosion;
    bomb.m_id = gPlayerTable[kSideImperium]->NewObjectId();
    bomb.m_sourceKind = kKindBomber;
    bomb.m_damage = 1000;
    struct Case {
        Player* local;
        BasicObject* killer;
        int16_t cause; // the row naming what felled it; none when nothing is said
    };
    const Case cases[] = {{&Human(), &strike, kNoSound}, {owner, &strike, 137}, {owner, &bomb, 138}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        // Each case destroys the tower, so the citadel is captured again to get a fresh one.
        m_citadel->CaptureAs(owner, 1, false);
        CitadelTurret* tower = TowerOf(static_cast<CitadelTurretUpgrade*>(m_citadel->m_slots[0]));
        ASSERT_NE(tower, nullptr);
        int32_t letter = 0, number = 0;
        // Worked out while the tower still stands, because its position is cleared by the removal
        // inside TakeHit.
        WorldToOverheadCell(tower, &letter, &number);
        const auto cell = [&](int16_t a, int16_t b) {
            return std::vector<int16_t>{87, a, 93, static_cast<int16_t>(letter), static_cast<int16_t>(number),
                                        b};
        };
        // Copies the first six rows of the speech now set, the length of the sentences compared
        // here.
        const auto said = [] {
            return std::vector<int16_t>(gSoundManager.m_speech, gSoundManager.m_speech + 6);
        };
        // Who is playing on this machine decides whether the loss is told at all.
        gLocalPlayer = c.local;
        gSoundManager.StopSpeech();
        // One hit point left, so either killer brings the tower down with a single hit.
        tower->m_hitPoints = 1;
        tower->TakeHit(c.killer, 0.0f, 0.0f, 0.0f, tower->m_position);
        ASSERT_EQ(tower->m_hitPoints, 0);
        ASSERT_EQ(m_citadel->m_slots[0], nullptr) << "out of play";
        if (c.cause == kNoSound) {
            EXPECT_FALSE(gSoundManager.SpeechRunning()) << "an enemy tower's fall is not told";
        } else {
            // "Citadel tower, <cell>, destroyed": the cause waits for the speech to end.
            const std::vector<int16_t> fell = {
                87, 93, static_cast<int16_t>(letter), static_cast<int16_t>(number), 94, kNoSound};
            EXPECT_EQ(said(), fell);
        }
        // The cause is held back while the first sentence runs, so that sentence is ended by hand.
        // ReportLoss is then called on a tower already out of play and must still name its square.
        gSoundManager.StopSpeech();
        tower->ReportLoss(c.killer);
        if (c.cause == kNoSound)
            EXPECT_FALSE(gSoundManager.SpeechRunning());
        else
            EXPECT_EQ(said(), cell(c.cause, kNoSound));
    }
    gSoundManager.StopSpeech();
    // Sound and local player are global, so both go back to what they were before the test.
    gSoundManager.m_enabled = wasEnabled;
    gLocalPlayer = wasLocal;
}

// The Imperium's gunship sent to take a free citadel comes down over it in steps, each slower than the
// last, and lands: the citadel is the Imperium's.
TEST_F(CitadelTurretTest, AGunshipSentToTakeACitadelLandsAndTakesIt) {
    Player* imperium = gPlayerTable[kSideImperium];
    const float extents[3] = {200.0f, 60.0f, 200.0f};
    auto* aav = new Aav(extents, 250.0f, nullptr, 0, nullptr);
    // Starts at cruising height right over the citadel, so what is left to watch is the descent.
    const float at[3] = {kX, GetUnitGroundHeight(kX, kZ) + Aav::kCruiseHeight, kZ};
    aav->Place(imperium->NewObjectId(), at, 0, 0, 0);
    imperium->AddObject(aav);
    const int32_t tuning[4] = {aav->m_weightA, aav->m_retaliateWeight, aav->m_closeAttackPercent,
                               aav->m_keepOrderWeight};
    EXPECT_EQ(std::vector<int32_t>(tuning, tuning + 4), (std::vector<int32_t>{60, 100, 40, 70}));
    // No height is given, so how far to come down is left to the gunship.
    const float middle[3] = {kX, kNoHeight, kZ};
    aav->SetOrderAt(2, kOrderAttackCitadel, nullptr, middle, 0, 0, 0);
    // Only this gunship thinks and moves. The loop ends with the capture; the limit of 2000 ticks
    // keeps a gunship that does not land from holding the test up for ever.
    for (int32_t tick = 0; tick < 2000 && m_citadel->m_owner != imperium; ++tick) {
        ++gCurrentTick;
        gCurrentPlayer = imperium;
        aav->Think();
        aav->HandleUniverseTick();
    }
    EXPECT_EQ(m_citadel->m_owner, imperium);
    EXPECT_LE(aav->m_position[1] - GetUnitGroundHeight(kX, kZ), 800.0f) << "it landed to take it";
    // The descent lowers the speed step by step, and the landing has to undo that or the gunship
    // would stay slow.
    EXPECT_EQ(aav->m_speed, aav->GetSpeed()) << "landed, it has its own speed again";
}

TEST_F(CitadelTurretTest, TheSavedTowerComesBackAndACountBeyondThreeIsRefused) {
    CitadelTurret* tower = RisingTower();
    auto* item = static_cast<CitadelTurretUpgrade*>(m_citadel->m_slots[0]);
    for (int32_t t = 0; t < 100; ++t) Tick(item);
    ASSERT_EQ(item->DeployTurret(kKindTurret, kX + 3000.0f, kZ), 0);
    // Noted after the deployment, so the values and the checksum describe the same moment as the
    // saved record.
    const int32_t step = tower->m_riseStep, start = tower->m_riseStart;
    const int32_t sum = tower->Checksum();
    const int32_t turretId = item->m_deployedIds[0];
    // The record as saved, then the same with four turrets to come.
    for (int32_t available : {2, 4}) {
        std::FILE* file = std::tmpfile();
        SaveStream out;
        out.m_file = file;
        // Changed just for the save and set back to 2 at once, so the bad count exists in the
        // record and not in the item being loaded.
        item->m_turretsAvailable = available;
        item->Save(out);
        item->m_turretsAvailable = 2;
        std::rewind(file);
        // Both fields are overwritten before loading, so the old values can come back only from
        // the record.
        tower->m_riseStep = 30;
        tower->m_sparkAngle = 1;
        SaveStream in;
        in.m_file = file;
        const int32_t loaded = item->Load(in);
        std::fclose(file);
        if (available == 4) {
            EXPECT_EQ(loaded, 0) << "three entries hold at most three turrets";
            continue;
        }
        ASSERT_EQ(loaded, 1);
        // Comes after Load, before the tower and the deployed entries are checked.
        item->Relink();
        EXPECT_EQ(tower->m_riseStep, step);
        EXPECT_EQ(tower->m_riseStart, start);
        // The checksum taken before the save catches a difference in state that the single fields
        // above would not show.
        EXPECT_EQ(tower->Checksum(), sum);
        EXPECT_EQ(item->m_turretsAvailable, 2);
        EXPECT_EQ(item->m_deployedIds[0], turretId);
    }
}

} // namespace
