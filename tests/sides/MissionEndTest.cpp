#include <cstring>

#include "net/NetSession.h"
#include "net/SideSessionService.h"
#include "sides/CommandFixture.h"

namespace {

class LeaveLink : public MissionLink {
public:
    void LeaveLoop() override { ++m_left; }
    int32_t m_left = 0;
};

class CountingSession : public NetSession {
public:
    explicit CountingSession(std::vector<int32_t>* destroyed) : m_destroyed(destroyed) {}
    void DestroySidePlayer(int32_t side) override { m_destroyed->push_back(side); }
    std::vector<int32_t>* m_destroyed;
};

class MissionEndTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        SetMissionLink(&m_link);
        InstallSideSessionLink(); // the session's part in a quit, as the game puts it in
        gEndText[0] = 0;
    }
    void TearDown() override {
        SetMissionLink(nullptr);
        SetSideSessionLink(nullptr);
        delete gNetSession;
        gNetSession = nullptr;
        CommandTest::TearDown();
    }
    // Runs the ticks up to and including the last, each with the side's tick step.
    void RunTo(int32_t last) {
        for (; gCurrentTick <= last; ++gCurrentTick) {
            Stamp();
            Side().HandleUniverseTick();
        }
        --gCurrentTick;
    }
    int32_t QueuedQuits() {
        int32_t n = 0;
        for (CommandNode* r = Side().m_commandHead; r; r = static_cast<CommandNode*>(r->m_next))
            n += r->m_code == 25;
        return n;
    }
    LeaveLink m_link;
};

// A script's end with a delay: the text, sound and message at once on the local machine, the
// Wraith departing, the quit queued when the tick comes, and the loop ends when it runs.
TEST_F(MissionEndTest, DelayedEndQueuesTheQuitAtItsTickAndLeavesTheLoop) {
    gCurrentTick = 50;
    Side().EndMission(1, "The base is yours.", 100, 0);
    EXPECT_EQ(Side().m_quitTick, 150);
    EXPECT_STREQ(gEndText, "The base is yours.");
    EXPECT_EQ(m_services.m_sounds, std::vector<int32_t>{139});
    EXPECT_EQ(m_services.m_texts, std::vector<std::string>{"Mission succeeded!"});
    EXPECT_EQ(m_services.m_departed, std::vector<BasicObject*>{&m_wraith});
    EXPECT_EQ(QueuedQuits(), 0);
    // A second end changes nothing.
    Side().EndMission(0, "Lost.", 0, 1);
    EXPECT_EQ(Side().m_quitTick, 150);
    EXPECT_EQ(Side().m_stats.m_succeeded, 1);
    EXPECT_EQ(Side().m_stats.m_aborted, 0);
    EXPECT_STREQ(gEndText, "The base is yours.");
    gCurrentTick = 51;
    RunTo(149);
    EXPECT_EQ(QueuedQuits(), 0);
    EXPECT_EQ(m_link.m_left, 0);
    EXPECT_EQ(Side().m_present, 1);
    // Queued at the tick with the tick's own stamp, so it runs in that same tick.
    gCurrentTick = 150;
    RunTo(150);
    EXPECT_EQ(Side().m_quitQueued, 1);
    EXPECT_EQ(Side().m_present, 0);
    EXPECT_EQ(m_link.m_left, 1);
}

TEST_F(MissionEndTest, EndWithoutDelayQueuesTheQuitAtOnceAndAbortKeepsTheStats) {
    Side().EndMission(0, "Out of lives.", 0, 0);
    EXPECT_TRUE(m_services.m_texts.empty());
    EXPECT_TRUE(m_services.m_sounds.empty());
    EXPECT_EQ(QueuedQuits(), 1);
    EXPECT_STREQ(gEndText, "Out of lives.");

    HumanPlayer& other = Human(1);
    gLocalPlayer = &other;
    other.m_stats.m_aborted = 1;
    other.AbortMission();
    EXPECT_STREQ(gEndText, "Mission Aborted.");
    EXPECT_EQ(other.m_quitTick, -1);
    EXPECT_EQ(other.m_quitQueued, 1);
    EXPECT_EQ(other.m_commandHead->m_code, 25);
    EXPECT_EQ(other.m_stats.m_aborted, 1);
    // A remote side's end writes no end text here and queues nothing.
    gEndText[0] = 0;
    Human(3).EndMission(0, "Gone.", 0, 0);
    EXPECT_STREQ(gEndText, "");
    EXPECT_EQ(Human(3).m_commandHead, nullptr);
    EXPECT_EQ(Human(3).m_quitTick, gCurrentTick);
}

// Why a remote side left, as this machine tells it; a name with a percent sign stays as it is.
TEST_F(MissionEndTest, RemoteQuitTellsWhyTheSideLeft) {
    struct Case {
        int32_t dropped, aborted, succeeded;
        const char* text;
    } cases[] = {
        {1, 1, 1, "Network Error: Player \"50%s off\" dropped"},
        {0, 1, 0, "Player \"50%s off\" left the game"},
        {0, 0, 1, "Player \"50%s off\" accomplished objective"},
        {0, 0, 0, "Player \"50%s off\" was defeated"},
    };
    // Four players: this machine's at side 0, the leaving one at side 2.
    gLocalPlayer = &Human(0);
    Human(0).SetIdentity(5, "here", "");
    Human(1).SetIdentity(6, "one", "");
    Human(3).SetIdentity(8, "three", "");
    for (const Case& c : cases) {
        m_services.m_centre.clear();
        m_services.m_departed.clear();
        Side().SetIdentity(7, "50%s off", "");
        ASSERT_EQ(CountPresentHumanSides(), 4);
        Side().m_dropped = c.dropped;
        Side().m_stats.m_aborted = c.aborted;
        Side().m_stats.m_succeeded = c.succeeded;
        Run(25);
        EXPECT_EQ(m_services.m_centre, std::vector<std::string>{c.text});
        EXPECT_EQ(Side().m_present, 0);
        EXPECT_EQ(gPresentHumanCount, 3);
        EXPECT_EQ(m_services.m_departed, std::vector<BasicObject*>{&m_wraith});
        // A second quit for the side is ignored.
        Run(25);
        EXPECT_EQ(gPresentHumanCount, 3);
        EXPECT_EQ(m_services.m_centre.size(), 1u);
    }
    EXPECT_EQ(m_link.m_left, 0);
}

// Three players: the first to leave keeps the network game; after the second this machine goes on
// alone as its own host.
TEST_F(MissionEndTest, LastRemoteQuitTurnsTheGameIntoASingleMachineGame) {
    std::vector<int32_t> destroyed;
    gNetSession = new CountingSession(&destroyed);
    gNetworkGame = 1;
    gIsHost = 0;
    gHostSide = 1;
    gLocalPlayer = &Human(3);
    Human(1).SetIdentity(11, "one", "");
    Side().SetIdentity(12, "two", "");
    Human(3).SetIdentity(13, "three", "");
    ASSERT_EQ(CountPresentHumanSides(), 3);
    Human(1).QueueCommand(25);
    Human(1).RunCommands();
    EXPECT_NE(gNetSession, nullptr);
    EXPECT_EQ(gNetworkGame, 1);
    Run(25);
    EXPECT_EQ(destroyed, (std::vector<int32_t>{1, Side().m_side}));
    EXPECT_EQ(gNetSession, nullptr);
    EXPECT_EQ(gNetworkGame, 0);
    EXPECT_EQ(gIsHost, 1);
    EXPECT_EQ(gHostSide, 3);
    EXPECT_EQ(m_link.m_left, 0);
    gHostSide = 0;
}

} // namespace
