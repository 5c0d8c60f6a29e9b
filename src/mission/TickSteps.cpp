#include "mission/TickSteps.h"

#include "objects/UpgradePool.h"
#include "world/MissionLink.h"
#include "world/PlayerBase.h"
#include "world/TickLoop.h"
#include "world/VisibilityGrid.h"

namespace {

constexpr int32_t kScriptTicks = 32;    // the scripts run on every 32nd tick
constexpr int32_t kChecksumTicks = 128; // a network game compares its sums on every 128th

bool EveryNth(int32_t tick, int32_t n) {
    return (tick & (n - 1)) == 0;
}

} // namespace

void SimulateTick() {
    RebuildVisibilityGrid();
    if (EveryNth(gCurrentTick, kScriptTicks)) Mission().RunScripts();
    for (Player* side = gPlayerList; side; side = side->m_next) {
        gCurrentPlayer = side;
        side->ThinkUnits();
        side->HandleUniverseTick();
    }
    gCurrentPlayer = nullptr;
    // Upgrades that left their slots during the tick are destroyed once no side walks them.
    FreeUpgradePool();
    if (gNetworkGame && EveryNth(gCurrentTick, kChecksumTicks)) Mission().SendChecksum();
    gCurrentTick += 1;
}
