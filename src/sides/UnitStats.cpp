#include "sides/UnitStats.h"

#include "sides/StatFillers.h"
#include "sides/StatRecords.h"

void InitUnitStats() {
    StoreStatDefaults();
    FillHumanTables();
    FillNativeTables();
    FillImperiumTables();
    FillSceneryTables();
#if PYXEN_BUILD
    FillEarlierBuildTables();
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
