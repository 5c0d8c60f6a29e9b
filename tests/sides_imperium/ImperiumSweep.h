#pragma once
#include <gtest/gtest.h>

#include "sides/StatSweep.h"
#include "world/StatTables.h"

// Checks of the Imperium's tables that hold in both builds.
namespace imperium_sweep {

// Every table of the side, both halves, under the strict limits: hit points well above the largest
// table catch a figure scaled twice. The Imperium's weapon levels carry no names.
inline void SweepImperiumTables() {
    const stat_sweep::Limits limits{20000, 1000, 10, true};
    for (const UnitStatTable& t : ImperiumStatTables().m_units) stat_sweep::SweepUnitTable(t, limits);
    for (const WeaponStatTable& t : ImperiumStatTables().m_weapons) {
        stat_sweep::SweepWeaponTable(t, true);
        for (int32_t k = 0; k < t.m_levels; ++k) {
            EXPECT_EQ(t.m_records[k].m_title, nullptr) << t.m_name << " level " << k;
            EXPECT_EQ(t.m_records[k].m_description, nullptr) << t.m_name << " level " << k;
        }
    }
}

} // namespace imperium_sweep
