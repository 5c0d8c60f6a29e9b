// The attack waves' choice of target: the seven ratings, the threat table and the second attack.
#include "sides/AITaskFixture.h"

namespace {

using AttackChoiceTest = AITaskTest;

// The damaged rows fit trunc((198 - 2p) / 33) + 3, with p the percentage of hit points left: p 50
// gives trunc(98 / 33) + 3 = 5, p 98 gives trunc(2 / 33) + 3 = 3, and p 0 gives 6 + 3 = 9. An
// untouched citadel falls outside that line and rates 0.
TEST_F(AttackChoiceTest, PlatformHealthRatesTheWornDown) {
    struct Case {
        SlotPlan tower, building;
        int32_t value;
    } cases[] = {
        {{0, 100, 100}, {1, 100, 100}, 0}, // untouched
        {{0, 50, 100}, {1, 50, 100}, 5},   // p 50: trunc(98 / 33) + 3
        {{0, 99, 100}, {1, 98, 100}, 3},   // p 98
        {{0, 0, 100}, {1, 0, 100}, 9},     // p 0
        {{0, 0, 0}, {1, 0, 0}, 9},         // nothing to lose counts as worn down
        {kEmptySlot, kEmptySlot, 9},       // no hard point at all
    };
    // MakeCitadel numbers the citadels in the order they are made, so case i is read back at index
    // i of the score array, and the Imperium's citadel comes right after the last case.
    for (const Case& c : cases) MakeCitadel(0, 20000.0f, 20000.0f, {c.tower, c.building});
    MakeCitadel(kSideImperium, 60000.0f, 60000.0f, {{0}});
    // The order matters: Start hands over only the citadels made so far and creates the
    // strategist, whose arrays Classify then fills.
    CommanderAI& ai = Start();
    Classify();
    ai.ScorePlatformHealth();
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(ai.m_scorePlatformHealth[i], cases[i].value) << i;
    EXPECT_EQ(ai.m_scorePlatformHealth[std::size(cases)], 0) << "the Imperium's own citadel is no target";
}

// The attacked rows fit 10 - 10 x gap / longest gap: with a longest gap of 100, a gap of 50 gives
// 10 - 5 = 5.
TEST_F(AttackChoiceTest, AttackHistoryFavoursTheLeastVisited) {
    struct Case {
        std::vector<int32_t> gaps, values;
    } cases[] = {
        {{-1, 0, 50, 100}, {5, 10, 5, 0}}, // never attacked 5, the longest gap 0
        {{0, 0}, {10, 10}},                // every gap 0: the full value, as a gap of 0 always gets
        {{-1, -1}, {5, 5}},
    };
    for (int32_t i = 0; i < 4; ++i) MakeCitadel(1, 10000.0f + 8000.0f * i, 30000.0f, {{0}});
    CommanderAI& ai = Start();
    for (const Case& c : cases) {
        // The citadels past the case's are the Imperium's, so their gaps do not count.
        for (size_t i = 0; i < m_citadels.size(); ++i) {
            m_citadels[i]->m_owner = gPlayerTable[i < c.gaps.size() ? 1 : kSideImperium];
            // The filler is far longer than the gaps under test, so it would become the longest
            // gap if an Imperium citadel were counted.
            ai.m_attackGap[i] = i < c.gaps.size() ? c.gaps[i] : 1000000;
        }
        // The owners have just changed, and the own and enemy arrays follow only when they are
        // filled again.
        Classify();
        ai.ScoreAttackHistory();
        for (size_t i = 0; i < c.gaps.size(); ++i) EXPECT_EQ(ai.m_scoreAttackHistory[i], c.values[i]) << i;
    }
}

// Citadels 0 and 2 share the top rank although a poorer one stands between them. The 3000 lode is
// then one drop down, not two, because equal lodes take a single rank: 36 / 5 = 7.2 gives 7, and
// 27 / 5 = 5.4 gives 5.
TEST_F(AttackChoiceTest, LodeRanksDropOnlyBetweenDifferentLodes) {
    MakeCitadel(1, 10000.0f, 10000.0f, {{0}}, 5000);
    MakeCitadel(2, 20000.0f, 10000.0f, {{0}}, 3000);
    MakeCitadel(1, 30000.0f, 10000.0f, {{0}}, 5000);
    MakeCitadel(1, 40000.0f, 10000.0f, {{0}}, 1000);
    // Its lode is the largest of all, so if it took part it would push both 5000 citadels down a
    // rank.
    MakeCitadel(-1, 50000.0f, 10000.0f, {{0}}, 9000); // neutral: not counted among the enemies
    CommanderAI& ai = Start();
    Classify();
    ai.ScoreLode();
    // n = 5: the richest (9 x 5 / 5), one drop (9 x 4 / 5), two drops (9 x 3 / 5).
    const int32_t expected[] = {9, 7, 9, 5, 0};
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(ai.m_scoreLode[i], expected[i]) << i;
}

TEST_F(AttackChoiceTest, BuildingAndBoosterDoubleTheirThreat) {
    auto& human = *static_cast<CitadelPlayer*>(gPlayerTable[0]);
    human.m_upgradeCounts[kUpgradeInfantryBuilding] = 1;
    human.m_upgradeCounts[kUpgradeInfantryBooster] = 1;
    // Tanks get buildings but no booster, so their threat stays at 4 x 1/2 = 2, while soldiers
    // with both are doubled.
    human.m_upgradeCounts[kUpgradeTankBuilding] = 2;
    MakeCitadel(0, 20000.0f, 20000.0f,
                {{0}, {kUpgradeInfantryBuilding}, {kUpgradeInfantryBooster}, {kUpgradeTankBuilding}});
    MakeCitadel(0, 40000.0f, 20000.0f, {{0}}); // one hard point only: no use rated
    CommanderAI& ai = Start();
    Classify();
    ai.m_attacksBy[4][0] = 3; // soldiers
    ai.m_attacksBy[1][0] = 4; // tanks, half a point each
    int32_t threats[kThreatSides][kThreatKinds] = {};
    // The result is the index of the most threatening side. The call also fills the table that
    // ScoreUpgradeUse reads, so it has to come first.
    EXPECT_EQ(ai.RateSideThreats(threats), 0);
    ai.ScoreUpgradeUse(threats);
    // Soldiers 2 x 30 = 60 (100 %), tanks 2 (3 %): 100 + 100 / 2 + 3 = 153, trunc(153 / 75) + 1.
    EXPECT_EQ(ai.m_scoreUpgradeUse[0], 3);
    EXPECT_EQ(ai.m_scoreUpgradeUse[1], 0);
    EXPECT_EQ(ai.RateSideThreats(threats), 0);
    ai.m_attacksBy[4][0] = 0;
    ai.m_attacksBy[1][0] = 0;
    // The table still holds the threats of the earlier calls, so -1 requires them to be rated
    // afresh from the attack counts.
    EXPECT_EQ(ai.RateSideThreats(threats), -1) << "no side with any threat";
}

TEST_F(AttackChoiceTest, SecondAttackNeverTakesTheFirstAttacksTarget) {
    Citadel* first = MakeCitadel(0, 20000.0f, 20000.0f, {{0}, {1}});
    Citadel* other = MakeCitadel(1, 40000.0f, 20000.0f, {{0}, {2}, {3}});
    CommanderAI& ai = Start();
    Classify();
    // The choice is repeated so that a lucky draw can't hide the first attack's target among the
    // candidates.
    for (int32_t draw = 0; draw < 16; ++draw) {
        ai.m_tasks[kTaskAttackWave].m_citadel = first;
        ai.m_tasks[kTaskSecondWave].m_phase = 0;
        Step(kTaskSecondWave, &CommanderAI::ChooseSecondAttackTarget);
        ASSERT_EQ(ai.m_tasks[kTaskSecondWave].m_citadel, other) << draw;
        EXPECT_EQ(ai.m_tasks[kTaskSecondWave].m_phase, 1);
        const BasicObject* target = ai.m_tasks[kTaskSecondWave].m_targetObject;
        ASSERT_NE(target, nullptr);
        // The id is kept beside the pointer because AttackRun compares it with the object's own to
        // notice a target that was replaced.
        EXPECT_EQ(ai.m_tasks[kTaskSecondWave].m_targetId, target->m_id);
    }
    // One enemy citadel: no second attack.
    other->m_owner = nullptr;
    Classify();
    Step(kTaskSecondWave, &CommanderAI::ChooseSecondAttackTarget);
    // Step sets the task's active bit before the call, so a clear bit here means that the step
    // itself ended the task.
    EXPECT_FALSE(ai.IsTaskActive(kTaskSecondWave));
    EXPECT_EQ(ai.m_tasks[kTaskSecondWave].m_citadel, nullptr);
}

TEST_F(AttackChoiceTest, TowerlessTargetIsAttackedFromItsFirstBuilding) {
    MakeCitadel(0, 20000.0f, 20000.0f, {{0}, {1}});
    Citadel* bare = MakeCitadel(1, 40000.0f, 20000.0f, {kEmptySlot, kEmptySlot, {2}});
    Citadel* empty = MakeCitadel(1, 60000.0f, 20000.0f, {kEmptySlot});
    CommanderAI& ai = Start();
    Classify();
    Step(kTaskAttackWave, &CommanderAI::ChooseTowerlessTarget);
    EXPECT_EQ(ai.m_tasks[kTaskAttackWave].m_citadel, bare);
    // Slots 0 and 1 are empty, so the first building is the one in slot 2.
    EXPECT_EQ(ai.m_tasks[kTaskAttackWave].m_targetObject, bare->m_slots[2]->m_structure);
    EXPECT_EQ(ai.m_tasks[kTaskAttackWave].m_phase, 1);
    // A towerless citadel without any building ends the wave.
    bare->m_owner = nullptr;
    Classify();
    ai.m_tasks[kTaskAttackWave].m_phase = 0;
    Step(kTaskAttackWave, &CommanderAI::ChooseTowerlessTarget);
    EXPECT_EQ(ai.m_tasks[kTaskAttackWave].m_citadel, empty);
    EXPECT_FALSE(ai.IsTaskActive(kTaskAttackWave));
}

TEST_F(AttackChoiceTest, BestScoreWinsAndEqualScoresAreDrawn) {
    for (int32_t i = 0; i < 4; ++i)
        MakeCitadel(i == 2 ? kSideImperium : 1, 10000.0f + 20000.0f * i, 30000.0f, {{0}, {1}});
    CommanderAI& ai = Start();
    Classify();
    ImperiumSettings& s = gImperiumSettings;
    // With the other five weights at 0, only the two ratings written by hand count. The negative
    // weight turns effectiveness into a deduction.
    s.m_platformProximityWeight = s.m_attackHistoryWeight = s.m_platformLodeWeight =
        s.m_platformHealthWeight = s.m_ownerProximityWeight = s.m_effectivenessWeight =
            s.m_upgradeUsedWeight = 0;
    s.m_platformLodeWeight = 2;
    s.m_effectivenessWeight = -1;
    const auto choose = [&](std::vector<int32_t> lode, std::vector<int32_t> effectiveness) {
        for (size_t i = 0; i < lode.size(); ++i) {
            ai.m_scoreLode[i] = lode[i];
            ai.m_scoreEffectiveness[i] = effectiveness[i];
        }
        // Sub-phase 3 enters the step where it chooses from the ratings as they stand, so the
        // values just written decide.
        ai.m_tasks[kTaskAttackWave].m_subPhase = 3;
        ai.m_tasks[kTaskAttackWave].m_phase = 0;
        Step(kTaskAttackWave, &CommanderAI::AttackChooseTarget);
        EXPECT_EQ(ai.m_tasks[kTaskAttackWave].m_phase, 1);
        return ai.m_tasks[kTaskAttackWave].m_citadel;
    };
    // Scores 2 x lode - effectiveness: 10, 10, -, 4: the first of the best.
    const int32_t before = gRandomIndex;
    // Citadels 0 and 1 tie at 10 but citadel 3 has only 4, so the lower index wins without a draw.
    // Drawing is left for when all candidates score the same.
    EXPECT_EQ(choose({5, 6, 0, 2}, {0, 2, 0, 0}), m_citadels[0]);
    EXPECT_EQ(gRandomIndex, before) << "no draw when one score is best";
    // The Imperium's citadel would lead with 2 x 9 = 18; among the others 8 beats 2 and 2.
    EXPECT_EQ(choose({4, 5, 9, 1}, {0, 8, 0, 0}), m_citadels[0]) << "the Imperium's citadel is no candidate";
    // All equal: the r-th enemy citadel with r = trunc(3 x draw) + 1.
    std::vector<Citadel*> drawn;
    for (int32_t k = 0; k < 12; ++k) {
        // Setting the index fixes which table entry the step will draw, so the expected citadel
        // can be worked out beforehand.
        gRandomIndex = k;
        const float draw = gRandomTable[k];
        Citadel* chosen = choose({3, 3, 0, 3}, {0, 0, 0, 0});
        // Here r counts from 0, and 2 maps to citadel 3 because citadel 2 is the Imperium's. A
        // draw of 0.5 gives trunc(1.5) = 1, citadel 1; 0.7 gives trunc(2.1) = 2, citadel 3.
        const int32_t r = static_cast<int32_t>(3.0f * draw);
        EXPECT_EQ(chosen, m_citadels[r == 2 ? 3 : r]) << k;
        EXPECT_EQ(ai.m_tasks[kTaskAttackWave].m_targetObject, chosen->m_slots[0]->m_structure);
    }
}

} // namespace
