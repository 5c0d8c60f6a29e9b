#include "sides/UnitStats.h"

#include "sides/StatFillers.h"
#include "sides/StatRecords.h"
#include "sides/StatsNative.h"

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
}

int32_t GetPurchaseItemCount() {
    return 84;
}
