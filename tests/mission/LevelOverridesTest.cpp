/*
 * Exercises the overrides that sit between a level's settings and its sides: setup records for the
 * human sides, level tables for the Imperium and the natives, and mission switches. The tests
 * write gLevel or the override globals, run the apply, acquire, file or rating functions, and read
 * the outcome from the sides in gPlayerTable or from the tables themselves. Everything passes
 * through shared globals, so the fixture resets the settings and clears the overrides before a
 * test body runs. A record field the test then leaves alone counts as not set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <utility>

#include "StateLeftBehind.h"
#include "mission/LevelOverrides.h"
#include "mission/LevelSettings.h"
#include "net/NetSession.h"
#include "world/WorldTestBase.h"

namespace {

class LevelOverridesTest : public WorldTest {
protected:
    void TearDown() override {
        WorldTest::TearDown();
        m_leftBehind.PutBack();
    }
    StateLeftBehind m_leftBehind;
    // The base builds the world before the settings are reset and the overrides cleared, so a test
    // starts from those values whatever the world set-up wrote.
    void SetUp() override {
        WorldTest::SetUp();
        ResetLflSettings();
        ClearLflOverrides();
    }
    // The cast is unchecked, so it holds only for sides 0 to 3; entry 4 of the table is the
    // Imperium and entry 5 the natives.
    static HumanPlayer* Human(int32_t side) { return static_cast<HumanPlayer*>(gPlayerTable[side]); }
};

TEST_F(LevelOverridesTest, ARecordLeftUnsetAppliesTheLevelFileAndTheConvoyLevel) {
    gLevel.initEnergy = 2500;
    gLevel.initLives = 5;
    gLevel.freeTanks = 2;
    gLevel.powerUps[kPowerUpMoney] = PowerUpSetting{3, 700};
    Human(1)->m_levels[1] = 2;
    // The convoy level is held to 0 to 4 whatever the level file says: 7 gives 4, -3 gives 0, and
    // 2 passes unchanged.
    for (const auto& [convoy, expected] : {std::pair{7, 4}, std::pair{-3, 0}, std::pair{2, 2}}) {
        gLevel.playerConvoyLevel = convoy;
        ApplyLflOverrides();
        for (int32_t side = 0; side < 4; ++side) {
            // Then the side's own clamp to its convoy table.
            EXPECT_EQ(Human(side)->m_levels[7], std::min(expected, HumanLevelRange(7).m_highest)) << convoy;
            EXPECT_EQ(Human(side)->m_credits, 2500);
            EXPECT_EQ(Human(side)->m_lives, 4); // the lives left besides the one in play
            EXPECT_EQ(Human(side)->m_freeTanks, 2);
            EXPECT_EQ(Human(side)->m_powerupWeights[kPowerUpMoney].m_amount, 700);
            EXPECT_EQ(Human(side)->m_powerupWeightTotal, 11); // eight of weight 1 and the money's 3
            EXPECT_EQ(Human(side)->m_powerupInterval[1], 6250);
        }
        // Level 1 was set on the side before the loop and has no override, so three applies in a
        // row must leave it alone.
        EXPECT_EQ(Human(1)->m_levels[1], 2);
    }
}

TEST_F(LevelOverridesTest, SetRecordsAndTablesReplaceTheLevelsValues) {
    InitPlayerSetupRecord(2);
    // r points into the global record itself, so each write below is already in place when the
    // overrides are applied.
    int32_t* r = gLocalSetupRecords[2];
    // A freshly initialised record is not blank: some levels start owned at 0, others not owned at
    // -1, while the power-ups stay not set and so still come from the level.
    EXPECT_EQ(r[17], 0);
    EXPECT_EQ(r[16], -1);
    EXPECT_EQ(r[20], -1);
    EXPECT_EQ(r[kSetupPowerUps], kNotSet);
    r[1] = 99; // beyond the tank table: clamped by the side
    r[kSetupLives] = 2;
    r[kSetupPowerUps] = 0; // the record's own power-ups: weights 0 but one
    // Each kind takes two ints with its weight first, so kind k's weight is at kSetupPowerUps + 2
    // * k. The loop starts at 1 because kind 0's weight was written just above.
    for (int32_t k = 1; k < kPowerUpKindCount; ++k) r[kSetupPowerUps + 2 * k] = 0;
    r[kSetupPowerUps + 2 * kPowerUpHealth] = 5;
    r[kSetupPowerUpRadius] = 100;
    r[kSetupPowerUpRadius + 1] = 200;
    gSwitchOverrides[kSwitchNatives] = 0;
    gSwitchOverrides[kSwitchRandomPowerUps] = 0;
    gImperiumLevelOverrides[1] = 3;
    gNativeLevelOverrides[12] = -5;
    ApplyLflOverrides();
    HumanPlayer* side = Human(2);
    EXPECT_EQ(side->m_levels[1], HumanLevelRange(1).m_highest);
    EXPECT_EQ(side->m_levels[20], -1);
    EXPECT_EQ(side->m_credits, 5000);
    EXPECT_EQ(side->m_lives, 1);
    EXPECT_EQ(side->m_powerupWeightTotal, 5);
    EXPECT_EQ(side->m_powerupRadius[0], 100);
    // Only the radii were written to the record, so the interval still comes from the level.
    EXPECT_EQ(side->m_powerupInterval[0], gLevel.powerUpInterval[0]);
    EXPECT_EQ(gMissionSwitches[kSwitchNatives], 0);
    EXPECT_EQ(gUseRandomPowerUps, 0);
    EXPECT_EQ(static_cast<ImperiumPlayer*>(gPlayerTable[4])->m_levels[1], 3);
    EXPECT_EQ(static_cast<NativePlayer*>(gPlayerTable[5])->m_levels[12], NativeLevelRange(12).m_lowest);
}

TEST_F(LevelOverridesTest, ANetworkClientAppliesTheRecordsTheHostSentAndTheHostItsOwn) {
    InitPlayerSetupRecord(1);
    // The received record starts as a full copy, so lives are the only difference between the two
    // and the result shows which one was applied.
    std::copy(std::begin(gLocalSetupRecords[1]), std::end(gLocalSetupRecords[1]), gReceivedSetupRecords[1]);
    gLocalSetupRecords[1][kSetupLives] = 3;
    gReceivedSetupRecords[1][kSetupLives] = 7;
    // A failed EXPECT does not leave the function, so the two globals are put back below even when
    // a case fails.
    const int32_t keepNetwork = gNetworkGame, keepHost = gIsHost;
    // Local lives of 3 give 2 and received lives of 7 give 6, one being in play. Only a network
    // game that is not the host may show 6.
    for (const auto& [network, host, lives] :
         {std::tuple{0, 0, 2}, std::tuple{1, 1, 2}, std::tuple{1, 0, 6}}) {
        gNetworkGame = network;
        gIsHost = host;
        ApplyPlayerOverrides();
        EXPECT_EQ(Human(1)->m_lives, lives) << network << host;
    }
    gNetworkGame = keepNetwork;
    gIsHost = keepHost;
}

TEST_F(LevelOverridesTest, AcquireTakesTheLevelsOwnValues) {
    gLevel.initEnergy = 1234;
    gLevel.freeBombers = 3;
    Human(0)->m_levels[5] = 2;
    static_cast<ImperiumPlayer*>(gPlayerTable[4])->m_levels[9] = 1;
    gMissionSwitches[kSwitchTankRate] = 400;
    // This is the opposite direction to applying: side levels, level settings and switches are
    // copied into the override tables.
    AcquireLflOverrides();
    EXPECT_EQ(gLocalSetupRecords[0][5], 2);
    EXPECT_EQ(gLocalSetupRecords[0][kSetupEnergy], 1234);
    EXPECT_EQ(gLocalSetupRecords[3][kSetupFreeBombers], 3);
    // Power-ups are not copied into the record, so a later apply still takes them from the level.
    EXPECT_EQ(gLocalSetupRecords[0][kSetupPowerUps], kNotSet);
    EXPECT_EQ(gSwitchOverrides[kSwitchTankRate], 400);
    EXPECT_EQ(gImperiumLevelOverrides[9], 1);
}

TEST_F(LevelOverridesTest, RecordsGoToAFileAndBackWhole) {
    GrantHiddenSetup();
    EXPECT_EQ(gLocalSetupRecords[0][13], 4);
    EXPECT_EQ(gLocalSetupRecords[0][27], 1);
    // This is the last int of the last record, so it comes back only if the whole block is written
    // and read: 4 records of 60 ints of 4 bytes make the 960 bytes checked below.
    gLocalSetupRecords[3][59] = -12345;
    FILE* f = std::tmpfile();
    ASSERT_EQ(WriteSetupRecords(f), 1);
    EXPECT_EQ(std::ftell(f), 960);
    // Clearing in between means the values checked afterwards can only have come from the file.
    ClearLflOverrides();
    std::rewind(f);
    ASSERT_EQ(ReadSetupRecords(f), 1);
    EXPECT_EQ(gLocalSetupRecords[0][13], 4);
    EXPECT_EQ(gLocalSetupRecords[3][59], -12345);
    // A short file leaves the records as they were.
    ClearLflOverrides();
    std::rewind(f);
    std::fflush(f);
    FILE* cut = std::tmpfile();
    std::fwrite("abc", 1, 3, cut);
    std::rewind(cut);
    EXPECT_EQ(ReadSetupRecords(cut), 0);
    EXPECT_EQ(gLocalSetupRecords[0][13], kNotSet);
    std::fclose(cut);
    std::fclose(f);
}

// A campaign file's records are not trusted: what they hold is brought into range as it is read.
// A negative free-unit count would pass the call-in's "none left" test and never run out.
TEST_F(LevelOverridesTest, RecordsReadFromAFileAreHeldInRange) {
    // With nine kinds this is 238609294, and nine times that is 2147483646, one below INT32_MAX.
    const int32_t most = INT32_MAX / kPowerUpKindCount; // nine weights still add up within an int
    struct Case {
        int32_t record, field, written, read;
    };
    // kNotSet and -1 are different things: a count of -1 is raised to 0 while kNotSet stays, and
    // -1 is a valid level for something not owned. Once a record has power-ups of its own, a pair
    // left at kNotSet reads as 0.
    const Case cases[] = {
        {0, kSetupFreeSoldiers, -5, 0},
        {0, kSetupFreeTanks, -1, 0},
        {0, kSetupFreeAavs, 1000, 19},
        {0, kSetupFreeBombers, 7, 7},
        {1, kSetupFreeTanks, kNotSet, kNotSet},
        {0, kSetupPowerUps, -3, 0},
        {0, kSetupPowerUps + 1, -1, 0},
        {0, kSetupPowerUps + 4, INT32_MAX, most},
        {0, kSetupPowerUps + 17, 250, 250},
        {0, kSetupPowerUps + 6, kNotSet, 0},
        {0, 1, -1, -1}, // tanks may be not owned
        {1, 1, 50, HumanLevelRange(1).m_highest},
        {0, 20, -1, -1},
        {0, 16, -7, -1},
        {0, 17, 1, 1},
        {2, 3, kNotSet, kNotSet},
        // Without power-ups of its own (int 38 not set) the record's pairs are not used.
        {3, kSetupPowerUps, kNotSet, kNotSet},
        {3, kSetupPowerUps + 2, -4, -4},
    };
    // All cases go into one file, so record 0 carries many out-of-range fields at once and
    // correcting one must not disturb another.
    for (const Case& c : cases) gLocalSetupRecords[c.record][c.field] = c.written;
    FILE* f = std::tmpfile();
    ASSERT_EQ(WriteSetupRecords(f), 1);
    ClearLflOverrides();
    std::rewind(f);
    ASSERT_EQ(ReadSetupRecords(f), 1);
    std::fclose(f);
    for (const Case& c : cases)
        EXPECT_EQ(gLocalSetupRecords[c.record][c.field], c.read)
            << c.record << ":" << c.field << " " << c.written;
    // The corrected counts must also reach the side, where the call-in uses them.
    ApplyLflOverrides();
    EXPECT_EQ(Human(0)->m_freeTanks, 0);
    EXPECT_EQ(Human(0)->m_freeSoldiers, 0);
}

// Each level of the computer sides' tables counts with its own weight, and only while its side (or
// the script switch) is on: one entry at level 2 at a time, every other at -1 (counting 0).
TEST_F(LevelOverridesTest, EachLevelOfTheRatingCountsWithItsWeightUnderItsSwitch) {
    struct Case {
        bool imperium;
        int32_t entry;
        float weight;
    };
    const Case cases[] = {
        {true, 0, 10.0f / 7.0f},    {true, 13, 10.0f / 7.0f},  {true, 5, 10.0f / 7.0f},
        {true, 1, 10.0f / 7.0f},    {true, 2, 10.0f / 7.0f},   {true, 12, 50.0f / 21.0f},
        {true, 9, 50.0f / 21.0f},   {true, 14, 50.0f / 21.0f}, {true, 10, 50.0f / 7.0f},
        {true, 11, 50.0f / 7.0f},   {true, 3, 0.0f},           {true, 16, 0.0f},
        {false, 0, 5.0f / 3.0f},    {false, 5, 5.0f / 3.0f},   {false, 1, 5.0f / 3.0f},
        {false, 2, 25.0f / 18.0f},  {false, 12, 25.0f / 9.0f}, {false, 10, 25.0f / 9.0f},
        {false, 11, 25.0f / 12.0f}, {false, 9, 25.0f / 3.0f},  {false, 3, 0.0f},
        {false, 8, 0.0f},
    };
    gMissionRanking = 1;
    gLevel.mapMakersRule = 0;
    for (const Case& c : cases)
        for (int32_t switches = 0; switches < 8; ++switches) {
            // Switches and both tables are wiped on every pass, so the entry set below is the only
            // level that can count.
            for (int32_t& s : gSwitchOverrides) s = 0;
            std::fill(std::begin(gImperiumLevelOverrides), std::end(gImperiumLevelOverrides), -1);
            std::fill(std::begin(gNativeLevelOverrides), std::end(gNativeLevelOverrides), -1);
            // The three low bits stand for Imperium, natives and script, so 0 to 7 covers every
            // combination.
            gSwitchOverrides[kSwitchImperium] = switches & 1;
            gSwitchOverrides[kSwitchNatives] = (switches >> 1) & 1;
            gSwitchOverrides[kSwitchScript] = (switches >> 2) & 1;
            (c.imperium ? gImperiumLevelOverrides : gNativeLevelOverrides)[c.entry] = 2;
            const bool on = c.imperium ? (switches & 1) : ((switches >> 1) & 1);
            // Level 2 counts as 3, one more than the level. Imperium entry 0 with switches 5 gives
            // 0.2 * (0.25 * 3 * 10/7 + 25), about 5.214; with switches 4 only the script's 5 is
            // left.
            const float expected =
                0.2f * (0.25f * (on ? 3.0f * c.weight : 0.0f) + 25.0f * ((switches >> 2) & 1));
            EXPECT_NEAR(RateLevel(), expected, 1e-5f)
                << (c.imperium ? "Imperium " : "natives ") << c.entry << " switches " << switches;
        }
}

TEST_F(LevelOverridesTest, Ratings) {
    InitPlayerSetupRecord(0);
    int32_t* r = gLocalSetupRecords[0];
    r[kSetupLives] = 12;
    r[kSetupFreeSoldiers] = 10;
    gLevel.initEnergy = 2000;
    // Equipment: 1/52 + (1+0+0+1+1+0+1+0+1)/39 + 4/65 (levels 0 for owned, -1 for the rest).
    const float equipment = 100.0f * (0.0f / 52.0f + 5.0f / 39.0f + 4.0f / 65.0f);
    // Equipment comes to about 18.97 and counts a quarter, 4.74, so the whole rating is about
    // 40.99.
    EXPECT_NEAR(RatePlayerSetup(), 0.25f * equipment + 25.0f + 5.0f + 6.25f, 1e-3f);
    AcquireLflOverrides();
    gMissionRanking = -1;
    // A ranking of -1 makes the rating itself -1, whatever the switches and levels hold.
    EXPECT_FLOAT_EQ(RateLevel(), -1.0f);
    gMissionRanking = 2;
    // With every switch off, neither side's levels nor the script add anything, which leaves 4.6 +
    // 20 = 24.6.
    for (int32_t& s : gSwitchOverrides) s = 0;
    gLevel.mapMakersRule = 100;
    EXPECT_NEAR(RateLevel(), 0.2f * 23.0f + 20.0f, 1e-4f);
    gMissionRanking = 1;
}

} // namespace
