#include "sides/StatFill.h"
#include "sides/StatsImperium.h"
#include "world/StatTables.h"

// The Imperium's convoy trucks: every level is the first with another model. Figures as stored (hit
// points and armour in tenths). The earlier build has the first level only, so the rows are cut to
// the table's length.
void FillImperiumConvoyTables() {
    UnitStatRecord* t = gImperiumConvoyTruckStats;
    const int32_t levels = gImperiumConvoyTruckLevels;
    SetTitles(t, levels, {"Convoy Truck"});
    SetDescriptions(t, levels, {"Convoy Truck"});
    SetStatRow(t, levels, kStatHitPoints, {1000});
    SetStatRow(t, levels, kStatDamageReduction, {40});
    SetStatRow(t, levels, kStatArmourLevel, {5});
    SetStatRow(t, levels, kStatModel, {0, 1, 2, 3});
    // Unarmed: no reader takes the refire delay of a truck, nor its boosted half.
    SetStatRow(t, levels, kStatRefireDelay, {35});
    SetBoostedRow(t, levels, kStatRefireDelay, {32});
    SetStatRow(t, levels, kStatSpeed, {25});
    SetStatRow(t, levels, kStatPrice, {60});
    SetStatRow(t, levels, kStatLevelPrice, {1});
}
