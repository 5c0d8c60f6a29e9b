// The defence of the Imperium's citadels: which citadels count as quiet and are tidied up, and the
// watched citadel that becomes the target.
#include "sides/AITaskFixture.h"

namespace {

using DefenceTest = AITaskTest;

TEST_F(DefenceTest, QuietCitadelsAreTidiedAndTheirAllowancesRefilled) {
    constexpr int32_t kNow = 10000;
    struct Case {
        int32_t attackedTick, alertTick;
        bool tower, quiet;
    } cases[] = {
        {kNow - 1920, -1, true, true},                       // attacked exactly 1920 ticks ago: quiet
        {kNow - 1919, -1, true, false},                      // attacked 1919 ago
        {-1, kNow - 1920, true, false},                      // seen exactly 1920 ticks ago: not quiet
        {-1, kNow - 1921, true, true},  {0, -1, true, true}, // a tick of 0 is no attack
        {-1, -1, false, false},
    };
    for (const Case& c : cases)
        MakeCitadel(kSideImperium, 20000.0f, 20000.0f, {c.tower ? SlotPlan{0} : kEmptySlot, {-1, 60, 100}});
    CommanderAI& ai = Start();
    Classify();
    gCurrentTick = kNow;
    for (size_t i = 0; i < std::size(cases); ++i) {
        ai.m_attackedTick[i] = cases[i].attackedTick;
        ai.m_alertTick[i] = cases[i].alertTick;
        ai.m_turretCallInsLeft[i] = 1;
    }
    Imperium().m_credits = 0;
    Step(kTaskDefend, &CommanderAI::DefendSurvey);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const bool quiet = cases[i].quiet;
        EXPECT_EQ(ai.m_turretCallInsLeft[i], quiet ? 6 : 1) << i;
        EXPECT_EQ(ai.m_defenceRoundsLeft[i], quiet ? 20 : 0) << i;
        EXPECT_EQ(ai.m_repairsLeft[i], quiet ? 2 : 0) << i;
        // A building that costs nothing is repaired in full even without credits.
        EXPECT_EQ(m_citadels[i]->m_slots[1]->m_pendingRepair, quiet ? 40 : 0) << i;
    }
    EXPECT_EQ(ai.m_tasks[kTaskDefend].m_citadel, nullptr) << "no watched citadel";
    EXPECT_EQ(ai.m_tasks[kTaskDefend].m_phase, 1);
}

TEST_F(DefenceTest, TheHighestWatchedCitadelIsTheTarget) {
    for (int32_t i = 0; i < 3; ++i) MakeCitadel(kSideImperium, 20000.0f + 20000.0f * i, 20000.0f, {{0}});
    CommanderAI& ai = Start();
    Classify();
    gCurrentTick = 500;
    for (int32_t i = 0; i < 3; ++i) ai.m_alertTick[static_cast<size_t>(i)] = 480;
    ai.m_alertMask = CitadelBit(0) | CitadelBit(1);
    Step(kTaskDefend, &CommanderAI::DefendSurvey);
    EXPECT_EQ(ai.m_tasks[kTaskDefend].m_citadel, m_citadels[1]);
    // A target lost before the call-in sends the task back to the survey.
    m_citadels[1]->m_owner = gPlayerTable[0];
    Step(kTaskDefend, &CommanderAI::DefendCallIn);
    EXPECT_EQ(ai.m_tasks[kTaskDefend].m_phase, 0);
    // With no citadel left the task ends.
    Classify();
    ai.m_ownCount = 0;
    Step(kTaskDefend, &CommanderAI::DefendSurvey);
    EXPECT_FALSE(ai.IsTaskActive(kTaskDefend));
}

} // namespace
