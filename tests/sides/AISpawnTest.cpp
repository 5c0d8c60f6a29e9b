// The strategist's own spawning: units round a point on the placement map, defence turrets in the
// ring round a citadel's tower, and the defenders it calls in to a citadel under watch.
#include <algorithm>
#include <cmath>
#include <limits>

#include "objects/CitadelTurretUpgrade.h"
#include "render/AngleTables.h"
#include "sides/AISpawnFixture.h"
#include "sides/AITaskFixture.h"
#include "sides/SquareMap.h"
#include "sides/UnitStats.h"
#include "units/CitadelTurret.h"
#include "units/Turret.h"
#include "world/PassabilityGrid.h"
#include "world/StatRecords.h"
#include "world/WorldGrid.h"

namespace {

constexpr float kSquare = 512.0f;
// The middle of square (98, 98), well inside the world.
constexpr float kMiddle = 98.0f * kSquare + kSquare / 2.0f;
// Table values that make a unit paid for or free.
constexpr float kPaid = 0.2f, kFree = 0.7f;
// Draws a unit takes of its own: as it arrives by teleport, and as a turret is set down in place.
constexpr int32_t kArrivalDraws = 3;
constexpr int32_t kPlacedDraws = 1;

class SpawnTest : public SpawningTaskTest {
protected:
    // The next table values the strategist draws, from the current index on.
    static void NextDraws(const std::vector<float>& values) {
        int32_t i = gRandomIndex;
        for (float v : values) gRandomTable[i++] = v;
    }
    static int32_t SquareOf(float v) { return static_cast<int32_t>(v) >> 9; }
    static void Block(int32_t x, int32_t z) { SetPlacementBit(x, z, kPlacementSet); }
    int32_t Units() {
        int32_t n = 0;
        for (BasicObject* o = Imperium().m_units.m_sideNext; o; o = o->m_sideNext) ++n;
        return n;
    }

    // An Imperial citadel at (x, z) with a tower standing in its tower item and an infantry
    // building; its inner rectangle is 2048 units a side, so the defence ring lies 1448 units out.
    CitadelTurretUpgrade* TowerCitadel(float x, float z) {
        Citadel* c = MakeCitadel(kSideImperium, x, z, {kEmptySlot, {kUpgradeInfantryBuilding}});
        const float claim[4] = {x - 1024.0f, z - 1024.0f, x + 1024.0f, z + 1024.0f};
        std::copy(claim, claim + 4, c->m_claim);
        auto* tower = new HardPointPiece(kKindCitadelTurret, 1000, 1000);
        tower->m_id = Imperium().NewObjectId();
        tower->m_position[0] = x;
        tower->m_position[2] = z;
        auto* item = new CitadelTurretUpgrade(c, tower);
        c->m_slots[0] = item;
        Imperium().AddOwnedCitadel(c);
        return item;
    }
    // The strategist serving a task against a citadel.
    CommanderAI& Serve(int32_t task, Citadel* target) {
        CommanderAI& ai = Ai();
        gCurrentPlayer = gPlayerTable[kSideImperium];
        ai.m_currentTask = task;
        ai.m_tasks[task].m_citadel = target;
        return ai;
    }
    // A turret standing in the tower's ring at a heading from the middle of its inner rectangle.
    BasicObject* StandingTurret(CitadelTurretUpgrade& tower, uint8_t kind, int32_t heading) {
        const Citadel& c = *tower.m_citadel;
        const float x = (c.m_claim[0] + c.m_claim[2]) / 2.0f, z = (c.m_claim[1] + c.m_claim[3]) / 2.0f;
        const float at[3] = {x + 1448.0f * SinOf(heading), 0.0f, z + 1448.0f * CosOf(heading)};
        BasicObject* turret = ObjectBank::Take(kind, 0);
        turret->Place(Imperium().NewObjectId(), at, 0, 0, 0);
        Imperium().AddObject(turret);
        tower.AddDeployed(turret);
        --tower.m_turretsAvailable;
        return turret;
    }
    static int32_t HeadingFrom(const CitadelTurretUpgrade& tower, const BasicObject& turret) {
        const Citadel& c = *tower.m_citadel;
        return AngleFromVector(turret.m_position[0] - (c.m_claim[0] + c.m_claim[2]) / 2.0f,
                               turret.m_position[2] - (c.m_claim[1] + c.m_claim[3]) / 2.0f) &
               2047;
    }
};

// Where a unit comes down, what it costs and how many shared draws the strategist takes for it: the
// price draw and one per point on a ring (a unit that arrives draws more of its own).
TEST_F(SpawnTest, UnitsComeDownOnOpenSquaresOrNotAtAll) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        int32_t kind;
        float x, z, radius;
        std::vector<std::pair<int32_t, int32_t>> blocked;
        std::vector<float> draws;
        bool made;
        int32_t squareX, squareZ; // where it stands (made only)
        int32_t drawsTaken;
    } cases[] = {
        {"radius 0: the point's own square",
         kKindAITank,
         kMiddle,
         kMiddle,
         0.0f,
         {},
         {kFree},
         true,
         98,
         98,
         1},
        {"radius 0 on a blocked square: five tries in place, then a ring of three radii",
         kKindAITank,
         kMiddle - 256.0f,
         kMiddle - 256.0f,
         0.0f,
         {{98, 98}},
         {kFree, 0.625f},
         true,
         97,
         97,
         2},
        {"a free square walled in on all four sides is no place",
         kKindSoldier,
         kMiddle,
         kMiddle,
         0.0f,
         {{97, 98}, {99, 98}, {98, 97}, {98, 99}},
         {kFree, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f},
         true,
         99,
         99,
         7},
        {"the fourth point on a ring counts",
         kKindAITank,
         kMiddle,
         kMiddle,
         600.0f,
         {{98, 99}, {99, 98}, {98, 97}},
         {kFree, 0.0f, 0.0f, 0.0f, 0.75f},
         true,
         97,
         98,
         5},
        {"the fifth does not: the ring widens",
         kKindAITank,
         kMiddle,
         kMiddle,
         600.0f,
         {{98, 99}, {99, 98}, {98, 97}},
         {kFree, 0.0f, 0.0f, 0.0f, 0.0f, 0.75f, 0.75f},
         true,
         96,
         98,
         7},
        {"an AAV flies over blocked ground",
         kKindAav,
         kMiddle,
         kMiddle,
         0.0f,
         {{98, 98}},
         {kFree},
         true,
         98,
         98,
         1},
        {"a point on the world's edge gives up after the price draw",
         kKindAITank,
         0.0f,
         kMiddle,
         0.0f,
         {},
         {kFree},
         false,
         0,
         0,
         1},
        {"a point off the world", kKindAITank, kMiddle, 131072.0f, 0.0f, {}, {kFree}, false, 0, 0, 1},
        {"a point that is no number", kKindAITank, nan, kMiddle, 0.0f, {}, {kFree}, false, 0, 0, 1},
        {"a radius past the reach", kKindAITank, kMiddle, kMiddle, 5501.0f, {}, {kFree}, false, 0, 0, 1},
        {"a radius that is no number", kKindAITank, kMiddle, kMiddle, nan, {}, {kFree}, false, 0, 0, 1},
        {"a kind the strategist never makes draws nothing",
         kKindTurret,
         kMiddle,
         kMiddle,
         0.0f,
         {},
         {kFree},
         false,
         0,
         0,
         0},
        {"an unknown kind", 200, kMiddle, kMiddle, 0.0f, {}, {kFree}, false, 0, 0, 0},
    };
    MakeCitadel(kSideImperium, 20000.0f, 20000.0f, {{0}});
    CommanderAI& ai = Start();
    for (const Case& c : cases) {
        ClearPassabilityGrid();
        for (auto [x, z] : c.blocked) Block(x, z);
        const int32_t units = Units();
        const int32_t before = gRandomIndex;
        NextDraws(c.draws);
        const float point[3] = {c.x, 0.0f, c.z};
        AI* unit = ai.SpawnUnit(c.kind, point, 0, c.radius);
        EXPECT_EQ(gRandomIndex - before, c.drawsTaken + (c.made ? kArrivalDraws : 0)) << c.what;
        ASSERT_EQ(unit != nullptr, c.made) << c.what;
        EXPECT_EQ(Units() - units, c.made ? 1 : 0) << c.what;
        if (!unit) continue;
        EXPECT_EQ(unit->m_kind, c.kind) << c.what;
        EXPECT_EQ(SquareOf(unit->m_position[0]), c.squareX) << c.what;
        EXPECT_EQ(SquareOf(unit->m_position[2]), c.squareZ) << c.what;
        EXPECT_EQ(std::fmod(unit->m_position[0], kSquare), 0.0f) << c.what << ": snapped down to its square";
        const float lift = c.kind == kKindAav ? 3000.0f : 0.0f;
        EXPECT_EQ(unit->m_position[1], unit->m_halfExtents[1] + lift) << c.what;
    }
}

// Half the units are free: a paid one needs the credits and takes them, a free one neither; a
// bomber takes off at once instead of arriving by teleport.
TEST_F(SpawnTest, PaidUnitsNeedTheirPriceAndBombersTakeOffAtOnce) {
    MakeCitadel(kSideImperium, 20000.0f, 20000.0f, {{0}});
    CommanderAI& ai = Start();
    const int32_t price = Imperium().GetUnitPrice(kKindAITank);
    ASSERT_GT(price, 0);
    const float point[3] = {kMiddle, 0.0f, kMiddle};
    Imperium().m_credits = price - 1;
    NextDraws({kPaid});
    EXPECT_EQ(ai.SpawnUnit(kKindAITank, point, 0, 0.0f), nullptr);
    EXPECT_EQ(Imperium().m_credits, price - 1);
    NextDraws({kFree});
    ASSERT_NE(ai.SpawnUnit(kKindAITank, point, 0, 0.0f), nullptr);
    EXPECT_EQ(Imperium().m_credits, price - 1);
    Imperium().m_credits = price;
    NextDraws({kPaid});
    const float elsewhere[3] = {kMiddle + 4096.0f, 0.0f, kMiddle};
    ASSERT_NE(ai.SpawnUnit(kKindAITank, elsewhere, 0, 0.0f), nullptr);
    EXPECT_EQ(Imperium().m_credits, 0);

    int32_t effects = 0;
    for (BasicObject* o = Imperium().m_otherMovers.m_sideNext; o; o = o->m_sideNext)
        effects += o->m_kind == kKindTeleportExplosion;
    EXPECT_EQ(effects, 2) << "each ground unit arrives by teleport";
    NextDraws({kFree});
    const float far[3] = {kMiddle, 0.0f, kMiddle + 8192.0f};
    AI* bomber = ai.SpawnUnit(kKindBomber, far, 0, -1.0f);
    ASSERT_NE(bomber, nullptr);
    EXPECT_NE(bomber->m_id, 0) << "in the air at once";
    EXPECT_EQ(bomber->m_position[1], bomber->m_halfExtents[1] + 3000.0f);
    int32_t effectsAfter = 0;
    for (BasicObject* o = Imperium().m_otherMovers.m_sideNext; o; o = o->m_sideNext)
        effectsAfter += o->m_kind == kKindTeleportExplosion;
    EXPECT_EQ(effectsAfter, effects);
}

// A unit with no room anywhere near goes back to the bank untouched and costs nothing.
TEST_F(SpawnTest, AUnitWithNoRoomGoesBack) {
    MakeCitadel(kSideImperium, 20000.0f, 20000.0f, {{0}});
    CommanderAI& ai = Start();
    for (int32_t x = 80; x < 117; ++x)
        for (int32_t z = 80; z < 117; ++z) Block(x, z);
    Imperium().m_credits = 100000;
    NextDraws({kPaid});
    const float point[3] = {kMiddle, 0.0f, kMiddle};
    EXPECT_EQ(ai.SpawnUnit(kKindSoldier, point, 0, -1.0f), nullptr);
    EXPECT_EQ(Units(), 0);
    EXPECT_EQ(Imperium().m_credits, 100000);
    EXPECT_EQ(Imperium().m_otherMovers.m_sideNext, nullptr);
}

// The kind of a defence turret: a ground turret against a side that cannot fly, otherwise what the
// ring lacks, and a draw when it holds both kinds or none.
TEST_F(SpawnTest, TheTurretKindAnswersTheLastAttacker) {
    struct Case {
        const char* what;
        int32_t attacker, aavBuildings, bomberBuildings;
        std::vector<uint8_t> standing;
        float kindDraw; // -1: no draw for the kind
        uint8_t kind;
    } cases[] = {
        {"an attacker that cannot fly", 0, 0, 0, {kKindTurret}, -1.0f, kKindTurret},
        {"an attacker with bombers, ground turrets standing", 0, 0, 2, {kKindTurret}, -1.0f, kKindSamSite},
        {"an attacker with AAVs, a SAM site standing", 1, 1, 0, {kKindSamSite}, -1.0f, kKindTurret},
        {"both kinds standing: a low draw", 1, 1, 0, {kKindSamSite, kKindTurret}, 0.4f, kKindSamSite},
        {"both kinds standing: a high draw", 1, 1, 0, {kKindSamSite, kKindTurret}, 0.6f, kKindTurret},
        {"no attacker yet, none standing", -1, 0, 0, {}, 0.1f, kKindSamSite},
    };
    for (size_t i = 0; i < std::size(cases); ++i) TowerCitadel(20000.0f + 10000.0f * i, 30000.0f);
    CommanderAI& ai = Start();
    Imperium().m_credits = 1000000;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        auto* tower = static_cast<CitadelTurretUpgrade*>(m_citadels[i]->m_slots[0]);
        for (size_t k = 0; k < c.standing.size(); ++k)
            StandingTurret(*tower, c.standing[k], 1024 + 300 * static_cast<int32_t>(k));
        auto& attacker = static_cast<CitadelPlayer&>(*gPlayerTable[c.attacker < 0 ? 1 : c.attacker]);
        attacker.m_upgradeCounts[kUpgradeAavBuilding] = c.aavBuildings;
        attacker.m_upgradeCounts[kUpgradeBomberBuilding] = c.bomberBuildings;
        Serve(kTaskDefend, m_citadels[i]).m_lastAttackerSide = c.attacker;
        const int32_t before = gRandomIndex;
        if (c.kindDraw >= 0.0f) NextDraws({c.kindDraw});
        ASSERT_EQ(ai.PlaceDefensiveTurret(0, 682, 0), 1) << c.what;
        EXPECT_EQ(gRandomIndex - before, (c.kindDraw >= 0.0f ? 1 : 0) + 1 + kPlacedDraws) << c.what;
        const BasicObject* placed = tower->m_deployed[c.standing.size()];
        ASSERT_NE(placed, nullptr) << c.what;
        EXPECT_EQ(placed->m_kind, c.kind) << c.what;
    }
}

// A turret called in takes the first free third of the ring, arrives by teleport into the tower's
// ring as the tower's own, is paid for, and sets when the next may come.
TEST_F(SpawnTest, ATurretCalledInTakesAFreePlaceInTheRing) {
    CitadelTurretUpgrade& tower = *TowerCitadel(40000.0f, 40000.0f);
    CommanderAI& ai = Start();
    Serve(kTaskDefend, m_citadels[0]);
    gImperiumSettings.m_defensiveDelayTurret = 600;
    ai.m_holdingScale = 50;
    Imperium().m_credits = 1000000;
    ai.m_nextCallIn[0] = gCurrentTick + 1;
    EXPECT_EQ(ai.CallInTurret(), 0) << "not due yet";
    ai.m_nextCallIn[0] = gCurrentTick;
    ai.m_lastAttackerSide = 0; // cannot fly: a ground turret
    ASSERT_EQ(ai.CallInTurret(), 1);
    const BasicObject* turret = tower.m_deployed[0];
    ASSERT_NE(turret, nullptr);
    EXPECT_EQ(turret->m_kind, kKindTurret);
    EXPECT_EQ(static_cast<const Turret*>(turret)->m_hardPointBuildingId, tower.m_structure->m_id);
    EXPECT_EQ(tower.m_turretsAvailable, 2);
    const int32_t heading = HeadingFrom(tower, *turret);
    EXPECT_TRUE(heading >= 60 && heading <= 640) << heading << ": the middle half of the first third";
    EXPECT_EQ(Imperium().m_credits, 1000000 - Imperium().GetStat(kKindTurret, kStatPrice, 0));
    EXPECT_EQ(ai.m_nextCallIn[0], 1000 + 600 - 300);
    EXPECT_EQ(Imperium().m_otherMovers.m_sideNext->m_kind, kKindTeleportExplosion);

    // The next goes into the second third, once due.
    ai.m_nextCallIn[0] = gCurrentTick;
    ASSERT_EQ(ai.CallInTurret(), 1);
    const int32_t second = HeadingFrom(tower, *tower.m_deployed[1]);
    EXPECT_TRUE(second >= 682 + 60 && second <= 682 + 640) << second;

    // With every place taken, none is called in and the next try waits out the delay.
    tower.m_turretsAvailable = 0;
    ai.m_nextCallIn[0] = gCurrentTick;
    gCurrentTick = 1100;
    EXPECT_EQ(ai.CallInTurret(), -1);
    EXPECT_EQ(ai.m_nextCallIn[0], 1100 + 300);
}

// Turrets that hold all three thirds (a heading on a boundary holds both its thirds) send the next
// past the full turn, into the middle of the first third again.
TEST_F(SpawnTest, WithEveryThirdHeldTheNextTurretWrapsPastTheTurn) {
    CitadelTurretUpgrade& tower = *TowerCitadel(40000.0f, 40000.0f);
    CommanderAI& ai = Start();
    Serve(kTaskDefend, m_citadels[0]);
    Imperium().m_credits = 1000000;
    ai.m_lastAttackerSide = 0;
    for (int32_t heading : {682, 1364}) {
        const BasicObject* standing = StandingTurret(tower, kKindTurret, heading);
        ASSERT_EQ(HeadingFrom(tower, *standing), heading) << "the turret stands on the boundary";
    }
    ASSERT_EQ(ai.CallInTurret(), 1);
    const int32_t heading = HeadingFrom(tower, *tower.m_deployed[2]);
    EXPECT_TRUE(heading >= 60 && heading <= 640) << heading;
}

// No room in the arc after ten draws, or no credits: nothing placed, nothing paid, the place kept.
TEST_F(SpawnTest, ATurretWithoutRoomOrCreditsIsNotPlaced) {
    CitadelTurretUpgrade& tower = *TowerCitadel(40000.0f, 40000.0f);
    CommanderAI& ai = Start();
    Serve(kTaskDefend, m_citadels[0]);
    ai.m_lastAttackerSide = 0;
    ai.m_nextCallIn[0] = 7;
    const int32_t price = Imperium().GetStat(kKindTurret, kStatPrice, 0);
    Imperium().m_credits = price - 1;
    int32_t before = gRandomIndex;
    EXPECT_EQ(ai.PlaceDefensiveTurret(0, 682, 1), -1);
    EXPECT_EQ(gRandomIndex, before) << "no point is drawn for a turret that cannot be paid for";
    Imperium().m_credits = price;
    for (int32_t x = 70; x < 90; ++x)
        for (int32_t z = 70; z < 90; ++z) Block(x, z);
    before = gRandomIndex;
    EXPECT_EQ(ai.PlaceDefensiveTurret(0, 682, 1), -1);
    EXPECT_EQ(gRandomIndex - before, 10);
    EXPECT_EQ(Imperium().m_credits, price);
    EXPECT_EQ(tower.m_turretsAvailable, 3);
    EXPECT_EQ(ai.m_nextCallIn[0], 7);
    EXPECT_EQ(Imperium().m_otherMovers.m_sideNext, nullptr);
    EXPECT_EQ(Imperium().m_statics.m_sideNext, nullptr);
}

// The defenders of a kind stop at the citadel's cap, fill the task's places from the last down,
// and count in the citadel's defenders; a slot or kind out of range makes nothing and draws nothing.
TEST_F(SpawnTest, CallInDefendersKeepsToTheCapAndTheRange) {
    MakeCitadel(kSideImperium, 20000.0f, 20000.0f, {{0}});
    Citadel* c = MakeCitadel(kSideImperium, 40000.0f, 40000.0f, {{0}});
    CommanderAI& ai = Start();
    Serve(kTaskDefend, c);
    gImperiumSettings.m_defensiveSoldierCap = 5;
    gImperiumSettings.m_defensiveTankCap = 2;
    ai.m_defenceRoundsLeft[1] = 3;
    Imperium().m_credits = 1000000;
    const float point[3] = {kMiddle, 0.0f, kMiddle};
    struct Case {
        const char* what;
        int32_t firstSlot, wanted, kind, held, made;
    } cases[] = {
        {"under the cap", 8, 3, kKindSoldier, 1, 3},
        {"the cap cuts the call-in", 8, 6, kKindAITank, 1, 1},
        {"the cap already reached", 8, 4, kKindAITank, 2, 0},
        {"past the cap", 8, 4, kKindSoldier, 7, 0},
        {"a slot past the citadels", 16, 3, kKindSoldier, 0, 0},
        {"a negative slot", -8, 3, kKindSoldier, 0, 0},
        {"a kind with no cap", 8, 3, kKindBomber, 0, 0},
    };
    for (const Case& k : cases) {
        for (AI*& place : ai.m_tasks[kTaskDefend].m_units[1]) place = nullptr;
        const int32_t column = DefenderKindColumn(k.kind);
        if (column >= 0) ai.m_defenderKinds[3 + static_cast<size_t>(column)] = k.held;
        const int32_t before = gRandomIndex;
        EXPECT_EQ(ai.CallInDefenders(k.firstSlot, k.wanted, k.kind, point, 3500.0f, 0), k.made) << k.what;
        if (k.made == 0) {
            EXPECT_EQ(gRandomIndex, before) << k.what;
        }
        if (column >= 0 && k.firstSlot == 8) {
            EXPECT_EQ(ai.m_defenderKinds[3 + static_cast<size_t>(column)], k.held + k.made) << k.what;
        }
        for (int32_t place = 0; place < kTaskUnitPlaces; ++place)
            EXPECT_EQ(ai.m_tasks[kTaskDefend].m_units[1][place] != nullptr, place >= kTaskUnitPlaces - k.made)
                << k.what << " place " << place;
    }
    ai.m_defenceRoundsLeft[1] = 0;
    EXPECT_EQ(ai.CallInDefenders(8, 3, kKindSoldier, point, 3500.0f, 0), 0) << "no rounds left";
}

// A citadel under watch gets soldiers near its tower; once they stand, they join the citadel's
// defender slots and guard one of its buildings.
TEST_F(SpawnTest, ADefenceCallInBringsDefendersToTheCitadel) {
    CitadelTurretUpgrade& tower = *TowerCitadel(40000.0f, 40000.0f);
    Citadel* c = tower.m_citadel;
    c->m_slotPositions[0][0] = c->m_slotPositions[0][2] = 40000.0f;
    CommanderAI& ai = Start();
    Classify();
    gImperiumSettings.m_defensiveSoldiers = 3;
    gImperiumSettings.m_defensiveSoldierCap = 10;
    Imperium().m_upgradeCounts[kUpgradeInfantryBuilding] = 1;
    Imperium().m_credits = 1000000;
    ai.m_alertMask = CitadelBit(0);
    ai.m_defenceRoundsLeft[0] = 5;
    ai.m_turretCallInsLeft[0] = 0;
    Serve(kTaskDefend, c);
    ai.m_tasks[kTaskDefend].m_phase = 1;
    Step(kTaskDefend, &CommanderAI::DefendCallIn);
    ASSERT_EQ(ai.m_tasks[kTaskDefend].m_subPhase, 1);
    EXPECT_EQ(ai.m_defenceRoundsLeft[0], 4);
    std::vector<AI*> called;
    for (int32_t place = kTaskUnitPlaces - 1; place >= kTaskUnitPlaces - 3; --place) {
        AI* soldier = ai.m_tasks[kTaskDefend].m_units[1][place];
        ASSERT_NE(soldier, nullptr) << place;
        EXPECT_EQ(soldier->m_kind, kKindSoldier);
        EXPECT_LT(std::hypot(soldier->m_position[0] - 40000.0f, soldier->m_position[2] - 40000.0f),
                  3500.0f + 1024.0f);
        called.push_back(soldier);
    }
    EXPECT_EQ(ai.m_tasks[kTaskDefend].m_units[1][kTaskUnitPlaces - 4], nullptr);

    Step(kTaskDefend, &CommanderAI::DefendCallIn);
    EXPECT_EQ(ai.m_tasks[kTaskDefend].m_phase, 0);
    for (size_t k = 0; k < called.size(); ++k) {
        const size_t slot = kTaskUnitPlaces - 1 - k;
        EXPECT_EQ(ai.m_defenders[slot], called[k]) << "slot " << slot;
        EXPECT_EQ(called[k]->m_groupLeader, &ai);
        EXPECT_EQ(ai.m_tasks[kTaskDefend].m_units[1][slot], nullptr);
    }
}

// A tower of the Imperium's that falls tells the strategist, which times its rebuilding from then;
// another side's tower does not.
TEST_F(SpawnTest, AFallenImperialTowerIsNoted) {
    CitadelTurretUpgrade& item = *TowerCitadel(40000.0f, 40000.0f);
    CommanderAI& ai = Start();
    const float extents[3] = {100.0f, 100.0f, 100.0f}, zero[3] = {};
    CitadelTurret human(extents, 150.0f, nullptr, 0, 0, 0, nullptr, zero, zero, zero);
    CitadelTurret imperial(extents, 150.0f, nullptr, 0, 0, 0, nullptr, zero, zero, zero);
    human.m_id = gPlayerTable[1]->NewObjectId();
    imperial.m_id = Imperium().NewObjectId();
    BasicObject* standIn = item.m_structure;
    item.m_structure = &imperial;
    gCurrentTick = 4321;
    human.Remove();
    EXPECT_EQ(ai.m_lostTick[0], 0);
    imperial.Remove();
    EXPECT_EQ(ai.m_lostTick[0], 4321);
    item.m_structure = standIn;
}

} // namespace
