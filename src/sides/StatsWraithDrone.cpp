#include "sides/StatFill.h"
#include "sides/StatFillers.h"
#include "world/StatTables.h"

// The mines the mine layer's drone lays; no screen shows them, so they have no names. The earlier
// build has no table of its own for them: its drone lays the soldiers' satchel charges.
void FillDroneMines() {
#if !PYXEN_BUILD
    constexpr int32_t x = kLeave;
    SetLevelValues(gHumanDroneMineStats[0], {0, 10, 6, 0, 10, x, x, 3, 16, 600, 6, 900});
    SetLevelValues(gHumanDroneMineStats[1], {x, x, x, x, 4});
#endif
}
