/*
 * Covers how destroyed objects are tallied: a kind maps to a group or to -1, SideStats counts
 * kills and losses per group, and CreditKill connects the victim and the shot to the statistics of
 * their sides and to the bounty. The first tests use a bare SideStats; the last needs the
 * fixture's players in gPlayerTable.
 */
#include "sides/SideFixture.h"
#include "world/BasicObject.h"
#include "world/ObjectKinds.h"

namespace {

TEST(SideStatsGroups, EveryKindFallsInItsGroupOrNone) {
    struct Case {
        int32_t kind, group;
    } cases[] = {
        {64, kGroupSoldiers},
        {33, kGroupTanks},
        {39, kGroupAavs},
        {38, kGroupBombers},
        {35, kGroupCitadelTurrets},
        {34, kGroupTurrets},
        {36, kGroupTurrets},
        {37, kGroupTurrets},
        {40, kGroupTurrets},
        {32, kGroupWraiths},
        {96, kGroupStructures},
        {100, kGroupStructures},
        {119, kGroupStructures},
        {128, kGroupStructures},
        {137, kGroupStructures},
        {41, kGroupConvoys},
        {97, -1},
        {42, -1},
        {2, -1},
        {9, -1},
        {65, -1},
        {138, -1},
        {160, -1},
        {176, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StatGroupOfKind(c.kind), c.group) << c.kind;
        // Fresh for each kind, so one kill and one loss must add up to exactly 2, or to 0 for a
        // kind without a group.
        SideStats stats;
        stats.CountKill(c.kind);
        stats.CountLoss(c.kind);
        int32_t total = 0;
        for (int32_t i = 0; i < 2 * kStatGroupCount; ++i) total += stats.Counter(i);
        EXPECT_EQ(total, c.group < 0 ? 0 : 2) << c.kind;
        if (c.group >= 0) {
            // Kills and losses are two runs of kStatGroupCount counters, so a group's pair lies
            // that far apart.
            EXPECT_EQ(stats.Counter(c.group) + stats.Counter(kStatGroupCount + c.group), 2);
        }
    }
}

TEST(SideStatsGroups, ResetKeepsTheEarnedCreditsAndReadsAsAborted) {
    SideStats stats;
    stats.m_succeeded = 1;
    stats.m_aborted = 0;
    stats.m_creditsEarned = 700;
    stats.CountKill(kKindAITank);
    stats.CountLoss(kKindSoldier);
    stats.Reset();
    EXPECT_EQ(stats.m_succeeded, 0);
    EXPECT_EQ(stats.m_aborted, 1);
    EXPECT_EQ(stats.m_creditsEarned, 700);
    for (int32_t i = 0; i < 2 * kStatGroupCount; ++i) EXPECT_EQ(stats.Counter(i), 0);
    EXPECT_EQ(stats.Counter(-1), 0);
    // Nine groups twice give indices 0 to 17; 18 is the first one outside and reads as 0.
    EXPECT_EQ(stats.Counter(18), 0);
}

using SideStatsTest = SideTest;

// The victim's side counts a loss; another side (allies included) a kill and its bounty.
TEST_F(SideStatsTest, KillsCountForTheKillerAndLossesForTheVictim) {
    Piece* tank = Add(0, kKindAITank, kFlagMoves | kFlagUnit);
    Piece* shot = Add(4, kKindLaserShot, kFlagMoves);
    tank->CreditKill(shot);
    EXPECT_EQ(gPlayerTable[0]->m_stats.m_losses[kGroupTanks], 1);
    EXPECT_EQ(gPlayerTable[4]->m_stats.m_kills[kGroupTanks], 1);
    const int32_t bounty = static_cast<CitadelPlayer*>(gPlayerTable[4])->m_credits;
    EXPECT_GT(bounty, 0);
    EXPECT_EQ(gPlayerTable[4]->m_stats.m_creditsEarned, bounty);

    Piece* ownShot = Add(0, kKindLaserShot, kFlagMoves);
    // A shot from the victim's own side still costs a loss but earns no kill.
    tank->CreditKill(ownShot);
    EXPECT_EQ(gPlayerTable[0]->m_stats.m_losses[kGroupTanks], 2);
    EXPECT_EQ(gPlayerTable[0]->m_stats.m_kills[kGroupTanks], 0);
    // Without a killer nothing is counted, so the losses stay at 2.
    tank->CreditKill(nullptr);
    EXPECT_EQ(gPlayerTable[0]->m_stats.m_losses[kGroupTanks], 2);
}

} // namespace
