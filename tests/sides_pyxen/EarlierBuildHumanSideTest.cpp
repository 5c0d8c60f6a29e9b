// The earlier build's human side: its random power-up timer waits for a placement, and its quit
// sender leaves the quit flag to the caller.
#include "sides/BankFixture.h"
#include "sides/SideFixture.h"
#include "world/ObjectKinds.h"

namespace {

class EarlierBuildHumanSideTest : public SideTest {
protected:
    void SetUp() override {
        SideTest::SetUp();
        m_wraith.m_id = Human(0).NewObjectId();
        Human(0).m_wraith = Human(0).m_vehicle = Human(0).m_viewed = &m_wraith;
        m_wraith.m_position[0] = m_wraith.m_position[2] = 5000.0f;
    }
    // The side's pointer is cleared before the base class tears down, because the piece belongs to
    // this fixture. The power-up switch is a global and would otherwise stay on for later tests.
    void TearDown() override {
        Human(0).m_wraith = nullptr;
        gUseRandomPowerUps = 0;
        SideTest::TearDown();
    }
    Piece m_wraith{kKindWraith, kFlagMoves};
};

TEST_F(EarlierBuildHumanSideTest, PowerUpTimerReArmsOnlyAfterAPlacement) {
    HumanPlayer& side = Human(0);
    bank_fixture::FilePowerUps();
    gUseRandomPowerUps = 1;
    // Equal ends fix the delay at 100, so the next tick can be predicted exactly.
    side.m_powerupInterval[0] = side.m_powerupInterval[1] = 100;
    gCurrentTick = 1;
    side.HandleUniverseTick();
    EXPECT_EQ(side.m_powerupNextTick, 0) << "no weights: nothing chosen, the timer stays";
    // Slot 4 holds the entire total of 5, which leaves the draw a single outcome. The placement at
    // tick 2 then sets the timer to 2 + 100 = 102.
    side.m_powerupWeights[4] = {5, 2};
    side.m_powerupWeightTotal = 5;
    gCurrentTick = 2;
    side.HandleUniverseTick();
    EXPECT_EQ(bank_fixture::Drops(side).size(), 1u) << "the special weapon boost is chosen without its test";
    EXPECT_EQ(side.m_powerupNextTick, 102);
}

TEST_F(EarlierBuildHumanSideTest, QueueingAQuitLeavesTheFlagAlone) {
    Human(0).QueueCommand(25);
    // Shows that the command really was queued, so the zero flag below means something.
    EXPECT_NE(Human(0).m_commandHead, nullptr);
    EXPECT_EQ(Human(0).m_quitQueued, 0);
}

} // namespace
