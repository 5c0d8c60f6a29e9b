// The earlier build's look-ups: no drone-mine table, so the drone's mines read the soldiers'
// mines; the computer sides' convoy trucks have one level.
#include <gtest/gtest.h>

#include "sides/LookupSweep.h"

namespace {

using namespace lookup_sweep;

TEST(EarlierBuildLookups, EveryKindReadsTheTableOfItsSide) {
    InitUnitStats();
    HumanPlayer human(2);
    std::vector<W> humanWeapons = HumanWeaponRows();
    humanWeapons.push_back({9, 17, gHumanSoldierMineStats, 5, 0});
    ExpectUnitRows(human, HumanUnitRows());
    ExpectWeaponRows(human, humanWeapons);
    ImperiumPlayer imperium(kSideImperium);
    ExpectUnitRows(imperium, ImperiumUnitRows());
    ExpectWeaponRows(imperium, ImperiumWeaponRows());
    NativePlayer natives(kSideNatives);
    ExpectUnitRows(natives, NativeUnitRows());
    ExpectWeaponRows(natives, NativeWeaponRows());
    EXPECT_EQ(gImperiumConvoyTruckLevels, 1);
    EXPECT_EQ(gNativeConvoyTruckLevels, 1);
}

TEST(EarlierBuildLookups, NoLevelLeavesItsTable) {
    SweepEverySide();
}

} // namespace
