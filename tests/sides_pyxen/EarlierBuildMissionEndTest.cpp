// The earlier build's mission end: every machine copies the end text and hears the end, the
// Wraith does not depart, an abort is an end without delay, and the leaving text knows two cases.
#include "audio/SoundList.h"
#include "sides/CommandFixture.h"

namespace {

using EarlierBuildMissionEndTest = CommandTest;

TEST_F(EarlierBuildMissionEndTest, EndsTellEveryMachineAndAbortIsAnEnd) {
    gLocalPlayer = gPlayerTable[0];
    gEndText[0] = 0;
    Side().EndMission(1, "Held the pass.", 100, 1);
    EXPECT_STREQ(gEndText, "Held the pass.");
    EXPECT_EQ(m_services.m_sounds, std::vector<int32_t>{kSoundSucceeded});
    EXPECT_EQ(m_services.m_texts, std::vector<std::string>{"Mission succeeded!"});
    EXPECT_TRUE(m_services.m_departed.empty());
    EXPECT_EQ(Side().m_stats.m_aborted, 0);
    // The mission already ends: the abort changes nothing.
    Side().AbortMission();
    EXPECT_STREQ(gEndText, "Held the pass.");
    EXPECT_EQ(Side().m_commandHead, nullptr);
    Human(1).AbortMission();
    EXPECT_STREQ(gEndText, "Mission Aborted.");
    EXPECT_EQ(Human(1).m_quitTick, gCurrentTick);
    EXPECT_NE(Human(1).m_commandHead, nullptr);
}

// The program ends while the side's own mission end waits out its delay: the quit goes out at once,
// where the abort alone (an end, passed over while one is pending) would send nothing.
TEST_F(EarlierBuildMissionEndTest, AnEndAtTheProgramsExitSendsTheQuitWhileAnEndIsPending) {
    gLocalPlayer = gPlayerTable[0];
    Side().EndMission(1, "Held the pass.", 100, 1);
    ASSERT_EQ(Side().m_commandHead, nullptr);
    Side().QuitAtExit();
    ASSERT_NE(Side().m_commandHead, nullptr);
    EXPECT_EQ(Side().m_commandHead->m_code, kCommandQuit);
    EXPECT_EQ(Side().m_commandHead->m_next, nullptr);
    // Once sent, a second road out sends no other.
    Side().QuitAtExit();
    EXPECT_EQ(Side().m_commandHead->m_next, nullptr);
}

TEST_F(EarlierBuildMissionEndTest, LeavingTextsKnowTwoCases) {
    // Three players: this machine's at side 0, the leaving one at side 2.
    gLocalPlayer = gPlayerTable[0];
    Human(0).SetIdentity(3, "here", "");
    Human(1).SetIdentity(4, "one", "");
    m_wraith.m_hitPoints = 0;
    struct Case {
        int32_t dropped, succeeded;
        const char* text;
    } cases[] = {{1, 1, "Player \"kit\" left the game"}, {0, 1, "Player \"kit\" was defeated"}};
    for (const Case& c : cases) {
        Side().SetIdentity(5, "kit", "");
        ASSERT_EQ(CountPresentHumanSides(), 3);
        Side().m_dropped = c.dropped;
        Side().m_stats.m_succeeded = c.succeeded;
        m_services.m_texts.clear();
        Run(25);
        EXPECT_EQ(m_services.m_texts, std::vector<std::string>{c.text});
        EXPECT_TRUE(m_services.m_centre.empty());
        EXPECT_EQ(gPresentHumanCount, 2);
    }
}

} // namespace
