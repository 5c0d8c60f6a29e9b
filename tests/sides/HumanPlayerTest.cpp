#include <cstring>
#include <string>

#include "frame/Display.h"
#include "objects/Upgrade.h"
#include "sides/BankFixture.h"
#include "sides/RecordingServices.h"
#include "sides/SideFixture.h"
#include "sides/UnitStats.h"
#include "tank/CameraSet.h"
#include "tank/LocalPlayerScreen.h"
#include "tank/OtherCameras.h"
#include "world/Mover.h"
#include "world/ObjectKinds.h"
#include "world/StatRecords.h"
#include "world/StatTables.h"

namespace {

class HumanPlayerTest : public SideTest {
protected:
    void SetUp() override {
        SideTest::SetUp();
        InitUnitStats();
        m_wraith.m_id = Side().NewObjectId();
        Side().m_wraith = Side().m_vehicle = Side().m_viewed = &m_wraith;
        Side().SetActive();
    }
    void TearDown() override {
        Side().m_wraith = nullptr; // the test owns it
        for (Upgrade& item : m_items) item.m_structure = nullptr;
        SideTest::TearDown();
    }
    HumanPlayer& Side() { return Human(1); }
    // The update step of a tick; the think step needs real units.
    void RunTick(int32_t tick) {
        gCurrentTick = tick;
        Side().HandleUniverseTick();
    }
    Piece m_wraith{kKindWraith, kFlagMoves};
    Citadel m_citadel;
    Upgrade m_items[2];
    Piece m_turret{kKindCitadelTurret, kFlagHardPoint};
};

// The side's consistency sum holds the three options the machines agreed on when the players joined:
// the view distance, the smoke level and the debris switch.
TEST_F(HumanPlayerTest, TheSumHoldsTheAgreedOptions) {
    const int32_t kept[3] = {GetGameOption(kOptionViewDistance), GetGameOption(kOptionSmokePuffs),
                             GetGameOption(kOptionDebris)};
    SetGameOption(kOptionViewDistance, 12000);
    SetGameOption(kOptionSmokePuffs, 0);
    SetGameOption(kOptionDebris, 0);
    const int32_t base = Side().Checksum();
    SetGameOption(kOptionViewDistance, 12500);
    EXPECT_EQ(Side().Checksum(), base + 500);
    SetGameOption(kOptionSmokePuffs, 2);
    SetGameOption(kOptionDebris, 1);
    EXPECT_EQ(Side().Checksum(), base + 500 + 2 + 1);
    SetGameOption(kOptionViewDistance, kept[0]);
    SetGameOption(kOptionSmokePuffs, kept[1]);
    SetGameOption(kOptionDebris, kept[2]);
}

TEST_F(HumanPlayerTest, HumanLevelsAreResetAndClampedToTheirTables) {
    HumanPlayer& side = Side();
    side.m_freeTanks = 3;
    EXPECT_EQ(side.ResetLevels(), -1);
    EXPECT_EQ(side.m_freeTanks, 0);
    for (int32_t e = 0; e < kHumanLevelCount; ++e)
        EXPECT_EQ(side.m_levels[e], e == 23 || e == 28 || e == 31 ? -1 : 0) << e;
    struct Case {
        int32_t entry, stored, kept;
    } cases[] = {
        {17, 7, 2},         {17, -1, 0},              // the Wraith's chassis is always owned
        {18, -3, 0},        {13, 99, 4},              // so are its gun, its missile and the citadel turret
        {21, -1, -1},       {21, -9, -1}, {21, 9, 2}, // weapons may be missing
        {29, 1, 0},         {20, 3, 3},   {20, 4, 3},
        {27, 5, 1},         {7, 4, 4},    {7, 5, 4},
        {14, -1, -1},       {15, 3, 3},   {0, -2147483647 - 1, -1},
        {0, 2147483647, 4}, {3, -1, 0}, // the AAVs' missile is always owned
        {0, -1, -1},        {1, -1, -1},  {2, -5, -1},
        {5, -1, -1}, // units, their buildings not owned
    };
    for (const Case& c : cases) {
        side.SetLevel(c.entry, c.stored);
        EXPECT_EQ(side.m_levels[c.entry], c.kept) << c.entry << " " << c.stored;
    }
    side.SetLevel(32, 1);
    side.SetLevel(-1, 1);

    // Not owned, the upgrade buildings and boosters of that entry are not for sale.
    InitUnitStats();
    struct Priced {
        int32_t entry, upgrade, booster;
    } priced[] = {{0, 1, 6}, {1, 2, 7}, {2, 3, 8}, {5, 4, 9}};
    for (const Priced& p : priced) {
        side.ResetLevels();
        EXPECT_GT(side.GetUpgradePrice(p.upgrade), 0) << p.entry;
        side.SetLevel(p.entry, kLevelNotOwned);
        EXPECT_EQ(side.GetUpgradePrice(p.upgrade), 0) << p.entry;
        EXPECT_EQ(side.GetUpgradePrice(p.booster), 0) << p.entry;
    }
}

TEST_F(HumanPlayerTest, IdentityIsCutToItsBuffersAndLeavingKeepsTheName) {
    HumanPlayer& side = Side();
    const std::string longName(300, 'x');
    side.SetIdentity(7, longName.c_str(), longName.c_str());
    EXPECT_EQ(std::strlen(side.m_name), 31u);
    EXPECT_EQ(std::strlen(side.m_longName), 127u);
    EXPECT_EQ(side.m_present, 1);
    side.SetIdentity(8, "PILOT", nullptr);
    EXPECT_STREQ(side.m_longName, "");
    EXPECT_EQ(side.ClearIdentity(), 0);
    EXPECT_STREQ(side.m_name, "PILOT");
    EXPECT_EQ(side.m_netId, -1);
    EXPECT_EQ(side.m_present, 0);
    side.m_netId = 5;
    EXPECT_EQ(side.LeaveMission(), 0);
    EXPECT_EQ(side.m_netId, -1);
    EXPECT_EQ(side.m_active, 0);
}

// A lock names an object by id only; the id is looked up on its own side every time.
TEST_F(HumanPlayerTest, TargetLockTakesOnlyExistingTargetableObjects) {
    HumanPlayer& side = Side();
    Piece* tank = Add(2, kKindAITank, kFlagMoves | kFlagUnit);
    Piece* shot = Add(2, kKindLaserShot, kFlagMoves);
    Piece* building = Add(3, kKindInfantryUpgrade, 0x80);
    struct Case {
        int32_t id;
        BasicObject* locked;
    } cases[] = {
        {tank->m_id, tank},         {building->m_id, building}, {shot->m_id, nullptr},
        {tank->m_id + 64, nullptr}, {(1 << 6) | 7, nullptr},    {0, nullptr},
    };
    for (const Case& c : cases) {
        side.SetTargetById(tank->m_id);
        side.SetTargetById(c.id);
        EXPECT_EQ(side.m_target, c.locked) << c.id;
        EXPECT_EQ(side.m_targetId, c.locked ? c.id : 0) << c.id;
    }
    side.SetTargetById(tank->m_id);
    EXPECT_TRUE(side.IsTarget());
    tank->m_id = 0; // gone back to the bank, perhaps to serve another object
    EXPECT_FALSE(side.IsTarget());
}

TEST_F(HumanPlayerTest, FindObjectLooksAtTheWraithThenTheCitadelsThenTheLists) {
    HumanPlayer& side = Side();
    Piece* unit = Add(1, kKindAITank, kFlagMoves | kFlagUnit);
    m_turret.m_id = unit->m_id;
    m_items[0].m_structure = &m_turret;
    m_citadel.m_slots[0] = &m_items[0];
    side.AddOwnedCitadel(&m_citadel);
    EXPECT_EQ(side.FindObject(unit->m_id), &m_turret);
    EXPECT_EQ(side.FindVehicle(unit->m_id), &m_turret);
    m_wraith.m_id = unit->m_id;
    EXPECT_EQ(side.FindObject(unit->m_id), &m_wraith);
    m_wraith.m_id = 0;
    m_turret.m_id = 0;
    EXPECT_EQ(side.FindObject(unit->m_id), unit);
    EXPECT_EQ(side.FindVehicle(unit->m_id), nullptr) << "a unit is no vehicle";
}

TEST_F(HumanPlayerTest, CitadelIncomeOnlyEvery30TicksWithATurretAndALiveWraith) {
    HumanPlayer& side = Side();
    side.AddOwnedCitadel(&m_citadel);
    m_citadel.m_owner = &side;
    // The game's own citadel turrets earn nothing; this one is given an income at the side's level.
    InitUnitStats();
    side.m_levels[13] = 2;
    gHumanCitadelTurretStats[2].m_base[5] = 25;
    const int32_t income = side.GetStat(kKindCitadelTurret, 5, 0);
    ASSERT_EQ(income, 25);
    RunTick(30);
    EXPECT_EQ(side.m_credits, 0) << "no turret in slot 0";
    m_items[0].m_structure = &m_turret;
    m_citadel.m_slots[0] = &m_items[0];
    RunTick(31);
    EXPECT_EQ(side.m_credits, 0);
    RunTick(60);
    EXPECT_EQ(side.m_credits, income);
    EXPECT_EQ(side.m_stats.m_creditsEarned, income);
    m_wraith.m_hitPoints = 0;
    RunTick(90);
    EXPECT_EQ(side.m_credits, income);
    m_citadel.m_slots[0] = nullptr;
    m_citadel.m_owner = nullptr;
    InitUnitStats();
}

TEST_F(HumanPlayerTest, CameraReturnsToTheVehicleMoreThan218TicksAfterItsLastChange) {
    HumanPlayer& side = Side();
    Piece other(kKindAITank, kFlagMoves);
    side.m_viewed = &other;
    side.m_viewTick = 100;
    RunTick(318);
    EXPECT_EQ(side.m_viewed, &other);
    RunTick(319);
    EXPECT_EQ(side.m_viewed, &m_wraith);
    EXPECT_EQ(side.m_viewTick, 319);

    // The local side's follow camera (the game's screen moves it) turns back with it; another side's
    // return leaves it alone.
    LocalPlayerScreen screen;
    SetLocalScreenPort(&screen);
    Mover follower;
    CreateCameras(&follower);
    gTargetView->SetTarget(&other);
    side.m_viewed = &other;
    side.m_viewTick = 400;
    RunTick(700);
    EXPECT_EQ(gTargetView->m_target, &other);
    Player* const local = gLocalPlayer;
    gLocalPlayer = &side;
    side.m_viewed = &other;
    side.m_viewTick = 700;
    RunTick(919);
    EXPECT_EQ(gTargetView->m_target, &m_wraith);
    EXPECT_EQ(gTargetView->m_holdCount, 16); // a Wraith: the camera waits behind it first
    gLocalPlayer = local;
    FreeCameras();
    SetLocalScreenPort(nullptr);
}

TEST_F(HumanPlayerTest, GroupEntriesLeaveWhenGoneOrAfter640Ticks) {
    HumanPlayer& side = Side();
    Piece* a = Add(1, kKindAITank, kFlagMoves | kFlagUnit);
    Piece* b = Add(1, kKindAITank, kFlagMoves | kFlagUnit);
    Piece* c = Add(1, kKindAITank, kFlagMoves | kFlagUnit);
    BasicObject* units[3] = {a, b, c};
    for (int32_t i = 0; i < 3; ++i) {
        side.m_groupUnits[i] = units[i];
        side.m_groupIds[i] = units[i]->m_id;
        side.m_groupTicks[i] = 10;
    }
    side.m_groupCount = 3;
    RunTick(649);
    EXPECT_EQ(side.m_groupCount, 3);
    // At 650 the first goes; the second moves into its place and is passed over this tick, while
    // the third, now second, goes in the same walk.
    RunTick(650);
    EXPECT_EQ(side.m_groupCount, 1);
    EXPECT_EQ(side.m_groupUnits[0], b);
    RunTick(651);
    EXPECT_EQ(side.m_groupCount, 1) << "its age no longer removes it";
    b->m_id = 0; // gone: its record serves another object now
    RunTick(652);
    EXPECT_EQ(side.m_groupCount, 0);
    (void)c;
}

TEST_F(HumanPlayerTest, RandomPowerUpsReArmTheTimerWhenNothingIsChosen) {
    HumanPlayer& side = Side();
    RecordingServices record;
    gUseRandomPowerUps = 1;
    side.m_powerupInterval[0] = 100;
    side.m_powerupInterval[1] = 100;
    RunTick(1);
    EXPECT_EQ(side.m_powerupNextTick, 101) << "weights all 0: re-armed, nothing dropped";
    EXPECT_TRUE(bank_fixture::Drops(side).empty());

    side.m_powerupWeights[4] = {5, 2};
    side.m_powerupWeightTotal = 5;
    RunTick(102);
    EXPECT_TRUE(bank_fixture::Drops(side).empty()) << "the Wraith lacks the special weapon drawn";
    EXPECT_EQ(side.m_powerupNextTick, 202);

    record.m_hasSpecialWeapon = 1;
    bank_fixture::FilePowerUps(false);
    RunTick(203);
    EXPECT_TRUE(bank_fixture::Drops(side).empty()) << "the bank had none to give";
    EXPECT_EQ(side.m_powerupNextTick, 202) << "nothing placed: tried again next tick";
    bank_fixture::FilePowerUps();
    m_wraith.m_position[0] = m_wraith.m_position[2] = 5000.0f;
    RunTick(204);
    EXPECT_EQ(bank_fixture::Drops(side), std::vector<int32_t>{4002});
    EXPECT_EQ(side.m_powerupNextTick, 304);
    gUseRandomPowerUps = 0;
}

} // namespace
