#include "sides/UnitStats.h"

#include "frame/TechButton.h"
#include "sides/StatFillers.h"
#include "sides/StatsNative.h"
#include "world/StatRecords.h"

namespace {

// The price of one level of a technology: the level price of a unit table's record, or of a weapon
// table's. The value buttons keep their levels within the table; below the first there is nothing
// to pay for.
int32_t TableLevelCost(const void* table, int32_t isWeaponTable, int32_t level) {
    if (!table || level < 0) return 0;
    if (isWeaponTable) return static_cast<const WeaponStatRecord*>(table)[level].m_base[kWeaponLevelPrice];
    return static_cast<const UnitStatRecord*>(table)[level].m_base[kStatLevelPrice];
}

} // namespace

void InitUnitStats() {
    StoreStatDefaults();
    FillHumanTables();
    FillNativeTables();
    FillImperiumTables();
    FillSceneryTables();
#if PYXEN_BUILD
    FillEarlierBuildTables();
    FillNativeEarlierBuildTables();
#endif
    InheritHumanTables();
    InheritImperiumTables();
    InheritNativeTables();
    InheritSceneryTables();
    gFallbackStatRecord.Inherit(nullptr);
    // The value buttons of the technology screens price their levels from these tables.
    gLevelCostReader = TableLevelCost;
}

int32_t GetPurchaseItemCount() {
    return 84;
}
