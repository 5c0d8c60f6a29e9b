#include <gtest/gtest.h>

#include <algorithm>

#include "StateLeftBehind.h"
#include "mission/LevelOverrides.h"
#include "mission/LevelSettings.h"
#include "mission/PurchaseList.h"
#include "sides/UnitStats.h"
#include "world/StatTables.h"
#include "world/WorldTestBase.h"

namespace {

class PurchaseListTest : public WorldTest {
protected:
    void TearDown() override {
        WorldTest::TearDown();
        m_leftBehind.PutBack();
    }
    StateLeftBehind m_leftBehind;
    void SetUp() override {
        WorldTest::SetUp();
        InitUnitStats();
        ClearLflOverrides();
        ASSERT_NE(gLocalPlayer, nullptr);
        side = gLocalPlayer->m_side;
        InitPlayerSetupRecord(side);
        // Nothing owned, so every tech row is for sale.
        std::fill(Record(), Record() + kHumanLevelCount, -1);
    }
    int32_t* Record() { return gLocalSetupRecords[side]; }
    int32_t side = 0;
};

TEST_F(PurchaseListTest, RowsAndPricesComeFromTheSidesTables) {
    ASSERT_EQ(GetPurchaseItemCount(), 84);
    EXPECT_EQ(GetPurchaseRow(-1), nullptr);
    EXPECT_EQ(GetPurchaseRow(84), nullptr);
    EXPECT_EQ(GetPurchaseRow(83)->m_target, kPurchaseSoldiers);
    EXPECT_EQ(GetPurchaseRow(83)->m_level, kBuyAllThereIsRoomFor);
    struct Case {
        int32_t row, target, level, price;
    };
    const Case cases[] = {
        {0, 1, 0, gHumanTankStats[0].m_base[kStatLevelPrice]},
        {8, 18, 0, gHumanGatlingLaserStats[0].m_base[kWeaponLevelPrice]},
        {9, kPurchaseLife, 2, 0}, // lives are priced by the shell's state, not a table
        {53, 13, 4, gHumanCitadelTurretStats[4].m_base[kStatLevelPrice]},
        {62, 15, 3, gHumanPowerBuildingStats[3].m_base[kStatLevelPrice]},
        {77, 27, 1, gHumanMineLayerStats[1].m_base[kWeaponLevelPrice]},
        {84, 0, 0, 0},
    };
    for (const Case& c : cases) {
        if (const PurchaseRow* row = GetPurchaseRow(c.row)) {
            EXPECT_EQ(row->m_target, c.target) << c.row;
            EXPECT_EQ(row->m_level, c.level) << c.row;
        }
        EXPECT_EQ(PurchasePrice(c.row), c.price) << c.row;
    }
}

TEST_F(PurchaseListTest, RowOperationsOnTheLocalRecord) {
    const int32_t price = PurchasePrice(0); // tanks at level 0
    ASSERT_GT(price, 0);
    EXPECT_EQ(IsPurchaseOwned(0), 0);
    EXPECT_EQ(CanAffordPurchase(0, price - 1), 0);
    EXPECT_EQ(CanAffordPurchase(0, price), 1);
    int32_t funds = price + 5;
    EXPECT_EQ(BuyPurchase(0, funds), 1);
    EXPECT_EQ(funds, 5);
    EXPECT_EQ(Record()[1], 0);
    EXPECT_EQ(IsPurchaseOwned(0), 1);
    Record()[1] = 3; // a higher level owns the lower rows too
    EXPECT_EQ(IsPurchaseOwned(14), 1);
    // Unit rows and rows outside the list are never owned or bought through the row operations.
    EXPECT_EQ(IsPurchaseOwned(9), 0);
    EXPECT_EQ(BuyPurchase(9, funds), 0);
    EXPECT_EQ(BuyPurchase(84, funds), 0);
    EXPECT_EQ(funds, 5);
}

TEST_F(PurchaseListTest, SmallFundsBuyOnlyWhatTheyPayFor) {
    int32_t funds = 10;
    const int32_t tank = PurchasePrice(0);
    BuyStoredUnits(funds, 9);
    EXPECT_EQ(Record()[1], tank <= 10 ? 0 : -1);
    EXPECT_GE(funds, 0);
    EXPECT_LE(funds, 10);
}

TEST_F(PurchaseListTest, UnitRowsFillTheRoomByTheShellsState) {
    struct Case {
        int32_t state, soldierCap, soldierPrice, lifePrice;
    };
    for (const Case& c : {Case{9, 19, 4, 16}, Case{15, 9, 6, 16}, Case{3, 19, 2, 8}}) {
        InitPlayerSetupRecord(side);
        // Own everything, so only the unit and life rows spend.
        std::fill(Record(), Record() + kHumanLevelCount, 10);
        Record()[kSetupFreeSoldiers] = 3;
        Record()[kSetupLives] = 8;
        int32_t funds = 1000000;
        BuyStoredUnits(funds, c.state);
        EXPECT_EQ(Record()[kSetupFreeSoldiers], c.soldierCap) << c.state;
        EXPECT_EQ(Record()[kSetupLives], 9) << c.state; // never above nine
        EXPECT_EQ(Record()[1], 10) << c.state;          // a higher level is never lowered

        // With funds for one life and nothing more, the first unpaid purchase ends the row.
        InitPlayerSetupRecord(side);
        std::fill(Record(), Record() + kHumanLevelCount, 10);
        Record()[kSetupLives] = 0;
        funds = c.lifePrice;
        BuyStoredUnits(funds, c.state);
        EXPECT_EQ(Record()[kSetupLives], 1) << c.state;
        EXPECT_EQ(funds, 0) << c.state;
    }
}

TEST_F(PurchaseListTest, ACountNotSetBuysOnTopOfTheLevelFilesOwn) {
    std::fill(Record(), Record() + kHumanLevelCount, 10);
    Record()[kSetupLives] = kNotSet;
    Record()[kSetupFreeTanks] = kNotSet;
    gLevel.initLives = 3;
    gLevel.freeTanks = 18;
    int32_t funds = 2 * 8; // two lives at the single-mission price
    BuyStoredUnits(funds, 3);
    EXPECT_EQ(Record()[kSetupLives], 5);
    EXPECT_EQ(funds, 0);
    funds = 1000;
    BuyStoredUnits(funds, 3);
    EXPECT_EQ(Record()[kSetupFreeTanks], 19); // one more fits under the cap
}

TEST_F(PurchaseListTest, LargeFundsBuyEveryTechRow) {
    int32_t funds = 100000000;
    BuyStoredUnits(funds, 3);
    for (int32_t i = 0; i < GetPurchaseItemCount(); ++i) {
        if (GetPurchaseRow(i)->m_target >= 0) {
            EXPECT_EQ(IsPurchaseOwned(i), 1) << i;
        }
    }
    EXPECT_EQ(Record()[13], 4);
    EXPECT_EQ(Record()[27], 1);
}

} // namespace
