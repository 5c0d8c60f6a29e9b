#include <bit>

#include "sides/CallInFixture.h"
#include "world/ObjectKinds.h"

namespace {

using EarlierBuildAutoCallInTest = CallInTest;

// The earlier build's automatic call-in travels as two words, the bits of the turret point's x and z,
// and that point serves as both its points: a ready turret is called in at the point's cell.
TEST_F(EarlierBuildAutoCallInTest, TheTurretPointAloneTravelsAsTwoWords) {
    Side().InitCallIns();
    Side().m_credits = 1000000;
    int32_t* counts = Side().m_callInCounts;
    counts[1] = counts[2] = counts[3] = counts[4] = counts[7] = 1;
    CitadelTurretUpgrade& tower = GiveTower(0);
    tower.m_turretsAvailable = 2;
    Side().UpdateAutoCallIn();
    ASSERT_EQ(Side().m_adviceCode, 5);
    Stamp();
    Side().QueueCommandTwoInts(32, std::bit_cast<int32_t>(200.0f), std::bit_cast<int32_t>(400.0f));
    Side().RunCommands();
    ASSERT_EQ(TurretTeleports().size(), 1u);
    EXPECT_EQ(TurretTeleports()[0]->m_target->m_kind, 34);
    EXPECT_EQ(TurretTeleports()[0]->m_position[0], 256.0f);
    EXPECT_EQ(TurretTeleports()[0]->m_position[2], 256.0f);
    EXPECT_EQ(tower.m_turretsAvailable, 1);
}

} // namespace
