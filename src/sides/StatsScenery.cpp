#include "sides/StatFill.h"
#include "sides/StatFillers.h"
#include "world/StatTables.h"

void FillSceneryTables() {
    // Destructible scenery buildings by subtype: generator, needle, tech center, power plant.
    SetStatRow(gSceneryStats, kStatHitPoints, {5000, 5000, 7500, 5000});
    SetStatRow(gSceneryStats, kStatDamageReduction, {60, 60, 80, 60});
    SetStatRow(gSceneryStats, kStatArmourLevel, {8, 8, 3, 8});
    for (int32_t subtype = 0; subtype < 4; ++subtype) gSceneryStats[subtype].SetStat(kStatModel, subtype);

    // World props: reduction and armour set once at subtype 0 and carried up the chain.
    SetStatRow(gWorldPropStats, gWorldPropCount, kStatHitPoints,
               {500, 300, 700, 1000, 1000, 400, 400, 500, 300, 300, 300, 300, 300, 120000, 120000});
    SetStatRow(gWorldPropStats, gWorldPropCount, kStatDamageReduction, {0});
    SetStatRow(gWorldPropStats, gWorldPropCount, kStatArmourLevel, {0});
    for (int32_t subtype = 0; subtype < gWorldPropCount; ++subtype)
        gWorldPropStats[subtype].SetStat(kStatModel, subtype);
}
