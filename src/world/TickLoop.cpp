#include "world/TickLoop.h"

#include "objects/UpgradePool.h"
#include "platform/clock/Clock.h"
#include "sides/Player.h"
#include "world/MissionLink.h"
#include "world/VisibilityGrid.h"

uint32_t gMissionStartTime = 0;
int32_t gCurrentTick = 0;
int32_t gFrameTick = 0;
int32_t gAllowedTick = 0;
float gTickAdvanceSmoothed = 0.0f;
float gTickLagSmoothed = 0.0f;

int32_t WallClockTick() {
    return static_cast<int32_t>((plat::NowMs() - gMissionStartTime) >> 5);
}

void SimulateTick() {
    RebuildVisibilityGrid();
    if ((gCurrentTick & 31) == 0) Mission().RunScripts();
    for (Player* side = gPlayerList; side; side = side->m_next) {
        gCurrentPlayer = side;
        side->ThinkUnits();
        side->HandleUniverseTick();
    }
    gCurrentPlayer = nullptr;
    FreeUpgradePool();
    if (gNetworkGame && (gCurrentTick & 127) == 0) Mission().SendChecksum();
    gCurrentTick += 1;
}
