#include "sides/CallInFixture.h"
#include "world/ObjectKinds.h"

namespace {

class AutoCallInTest : public CallInTest {
protected:
    void SetUp() override {
        CallInTest::SetUp();
        Side().InitCallIns();
        Side().m_credits = 1000000;
    }
    int32_t Advice() {
        Side().UpdateAutoCallIn();
        return Side().m_adviceCode;
    }
    // The command with the turret point (s0, s1) and the ground point (s2, s3) halved.
    void Press(uint16_t s0 = 100, uint16_t s1 = 200, uint16_t s2 = 300, uint16_t s3 = 400) {
        Stamp();
        Side().QueueCommandShorts(32, static_cast<int16_t>(s0), static_cast<int16_t>(s1),
                                  static_cast<int16_t>(s2), static_cast<int16_t>(s3));
        Side().RunCommands();
    }
    void Ready(int32_t soldiers, int32_t tanks, int32_t aavs, int32_t bombers, int32_t strikes) {
        int32_t* c = Side().m_callInCounts;
        c[1] = soldiers;
        c[2] = tanks;
        c[3] = aavs;
        c[4] = bombers;
        c[7] = strikes;
    }
};

// No group, no lock: a ready turret at an own citadel within reach comes first; a bomber alone
// needs a target, and the command says so.
TEST_F(AutoCallInTest, WithoutALockATurretWinsAndABomberFindsNoTarget) {
    Ready(1, 1, 1, 1, 1);
    CitadelTurretUpgrade& tower = GiveTower(0);
    tower.m_turretsAvailable = 2;
    EXPECT_EQ(Advice(), 5);
    EXPECT_EQ(Side().m_callInCounts[5], 2);
    EXPECT_EQ(Side().m_callInCounts[6], 2);
    Press();
    // A turret at the centre of the cell of (200, 400).
    ASSERT_EQ(TurretTeleports().size(), 1u);
    EXPECT_EQ(TurretTeleports()[0]->m_target->m_kind, 34);
    EXPECT_EQ(TurretTeleports()[0]->m_position[0], 256.0f);
    EXPECT_EQ(TurretTeleports()[0]->m_position[2], 256.0f);
    EXPECT_EQ(tower.m_turretsAvailable, 1);
    // Out of reach, the turret counts are cleared and the AAV comes next.
    tower.m_structure->m_position[0] = 90000.0f;
    MoveCitadel(0, 90000.0f);
    EXPECT_EQ(Advice(), 3);
    EXPECT_EQ(Side().m_callInCounts[5], 0);
    Ready(0, 0, 0, 1, 0);
    EXPECT_EQ(Advice(), 0);
    Press();
    EXPECT_EQ(S().m_texts, std::vector<std::string>{"NO TARGET FOUND"});
    // Shown on every machine that runs the command.
    gLocalPlayer = gPlayerTable[0];
    Press();
    EXPECT_EQ(S().m_texts.size(), 2u);
}

// Against each locked kind the table's first available force is advised.
TEST_F(AutoCallInTest, AdviceFollowsTheResponseRowOfTheLockedTarget) {
    GiveTower(0).m_turretsAvailable = 1;
    struct Case {
        uint8_t kind;
        int32_t side;
        std::vector<int32_t> ready; // soldiers, tanks, AAVs, bombers, strikes
        int32_t advice;
    } cases[] = {
        {38, 4, {1, 1, 1, 1, 1}, 6}, {39, 4, {1, 1, 1, 1, 1}, 6},  {33, 4, {1, 1, 0, 1, 1}, 2},
        {32, 1, {0, 0, 0, 1, 1}, 7}, {137, 4, {0, 0, 0, 1, 0}, 4}, {64, 4, {0, 0, 0, 0, 0}, 5},
        {40, 4, {0, 0, 0, 1, 0}, 4}, {40, 1, {0, 0, 0, 1, 1}, 5},
    };
    for (const Case& c : cases) {
        gAlliances[2][1] = c.side == 1 && c.advice == 5;
        Piece* target = Unit(c.side, c.kind);
        Side().SetTargetById(target->m_id);
        Ready(c.ready[0], c.ready[1], c.ready[2], c.ready[3], c.ready[4]);
        EXPECT_EQ(Advice(), c.advice) << int(c.kind);
    }
}

// The live-unit limits: soldiers below 16, tanks to 7, AAVs to 6.
TEST_F(AutoCallInTest, UnitsAreOfferedOnlyBelowTheirLimits) {
    struct Case {
        int32_t soldiers, tanks, aavs, advice;
    } cases[] = {
        {0, 0, 6, 3}, {0, 0, 7, 2}, {0, 7, 7, 2}, {0, 8, 7, 1}, {15, 8, 7, 1}, {16, 8, 7, 0},
    };
    Ready(1, 1, 1, 0, 0);
    for (const Case& c : cases) {
        Side().m_liveSoldiers = c.soldiers;
        Side().m_liveTanks = c.tanks;
        Side().m_liveAavs = c.aavs;
        EXPECT_EQ(Advice(), c.advice) << c.soldiers << " " << c.tanks << " " << c.aavs;
    }
}

// The Wraith inside a citadel's call-in square: capture the free one, repair at an own one.
TEST_F(AutoCallInTest, CallInSquaresAdviseCaptureOrRepair) {
    Piece* target = Unit(4);
    Side().SetTargetById(target->m_id);
    Ready(1, 1, 1, 1, 1);
    Claim(1, {59000.0f, 59000.0f, 60000.0f, 61000.0f});
    EXPECT_EQ(Advice(), 8);
    Press();
    EXPECT_EQ(S().m_grabs, 1);
    GiveTower(1);
    m_wraith.m_hitPoints = 99;
    EXPECT_EQ(Advice(), 9);
    Press();
    EXPECT_EQ(S().m_wraithRepairs, 1);
    m_wraith.m_hitPoints = 100;
    EXPECT_EQ(Advice(), 3) << "own, turret in place and no damage: the table";
    // From inside a tower the squares do not count.
    m_wraith.m_hitPoints = 99;
    Piece tower(kKindCitadelTurret, kFlagHardPoint);
    Side().m_vehicle = &tower;
    EXPECT_EQ(Advice(), 3);
    Side().m_vehicle = &m_wraith;
}

// A damaged building of the side's own locked: code 10 and the command pays for a repair.
TEST_F(AutoCallInTest, ALockedDamagedOwnBuildingIsRepaired) {
    CallInItem& item = Give(0, 1, kUpgradeTankBuilding, 33);
    item.m_structure->m_hitPoints = item.GetMaxHitPoints() / 2;
    Piece* building = Add(2, kKindTankUpgrade, 0x80, 1);
    Side().SetTargetById(building->m_id);
    Ready(1, 1, 1, 1, 1);
    EXPECT_EQ(Advice(), 10);
    Press();
    EXPECT_EQ(item.m_pendingRepair, item.GetMaxHitPoints() - item.GetHitPoints());
}

// Groups: guard a friendly target, attack an enemy, or move to the ground point.
TEST_F(AutoCallInTest, GroupsGuardAttackOrMove) {
    Piece* a = Unit(2);
    Piece* b = Unit(2);
    auto join = [&](Piece* unit) {
        RunInt(47, unit->m_id);
        Run(48);
    };
    join(a);
    join(b);
    Piece* ally = Unit(1);
    gAlliances[2][1] = 1;
    Side().SetTargetById(ally->m_id);
    EXPECT_EQ(Advice(), 13);
    Press();
    ASSERT_EQ(S().m_orders.size(), 2u);
    EXPECT_FALSE(S().m_orders[0].attack);
    EXPECT_EQ(S().m_orders[1].object, ally);
    EXPECT_EQ(Side().m_groupCount, 0);
    // A group whose one member is the locked target moves to the ground point.
    join(a);
    EXPECT_EQ(Advice(), 12);
    Press(0, 0, 1000, 2000);
    ASSERT_EQ(S().m_orders.size(), 3u);
    EXPECT_EQ(S().m_orders[2].object, nullptr);
    EXPECT_EQ(S().m_guardPoint[0], 2000.0f);
    EXPECT_EQ(S().m_guardPoint[1], 4000.0f);
    // An enemy target: attack.
    join(a);
    Piece* enemy = Unit(4);
    Side().SetTargetById(enemy->m_id);
    EXPECT_EQ(Advice(), 11);
    Press();
    EXPECT_TRUE(S().m_orders.back().attack);
    EXPECT_EQ(S().m_orders.back().object, enemy);
    EXPECT_EQ(Side().m_groupCount, 0);
}

} // namespace
