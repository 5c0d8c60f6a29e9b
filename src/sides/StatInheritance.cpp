#include "sides/StatFillers.h"
#include "world/StatTables.h"

namespace {

// Every chain stays within its own table: each first level starts from the defaults.
void InheritSet(const StatTableSet& set) {
    for (const UnitStatTable& t : set.m_units) InheritLevels(t.m_records, t.m_levels);
    for (const WeaponStatTable& t : set.m_weapons) InheritLevels(t.m_records, t.m_levels);
}

} // namespace

void InheritHumanTables() {
    InheritSet(HumanStatTables());
}
void InheritImperiumTables() {
    InheritSet(ImperiumStatTables());
}
void InheritNativeTables() {
    InheritSet(NativeStatTables());
}
// The subtypes chain like levels: a prop takes what the subtype before it set.
void InheritSceneryTables() {
    InheritSet(SceneryStatTables());
}
