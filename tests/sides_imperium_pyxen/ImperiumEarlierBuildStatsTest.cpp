#include <gtest/gtest.h>

#include "sides/UnitStats.h"
#include "sides_imperium/ImperiumSweep.h"
#include "world/StatTables.h"

namespace {

// The earlier build shares the Imperium's fillers; its convoy-truck table has one level, and the
// convoy rows written for four must stop there.
TEST(ImperiumEarlierBuildStats, TablesAreCompleteWithOneConvoyLevel) {
    InitUnitStats();
    imperium_sweep::SweepImperiumTables();
    ASSERT_EQ(gImperiumConvoyTruckLevels, 1);
    EXPECT_STREQ(gImperiumConvoyTruckStats[0].m_title, "Convoy Truck");
    EXPECT_EQ(gImperiumConvoyTruckStats[0].m_base[kStatModel], 0);
}

} // namespace
