#include "world/TickLoop.h"

#include "frame/Display.h"
#include "objects/UpgradePool.h"
#include "platform/clock/Clock.h"
#include "render/CameraSet.h"
#include "render/FrameRender.h"
#include "sides/Player.h"
#include "world/MissionLink.h"
#include "world/VisibilityGrid.h"

uint32_t gMissionStartTime = 0;
int32_t gCurrentTick = 0;
int32_t gFrameTick = 0;
int32_t gAllowedTick = 0;
float gTickAdvanceSmoothed = 0.0f;
float gTickLagSmoothed = 0.0f;
ScreenWindow TargetWindow = {0, 0, 0, 0};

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

void SetViewCenter() {
    int32_t w = 0, h = 0;
    GetScreenSize(&w, &h);
    TargetWindow =
        ScreenWindow{(w >> 1) - (h >> 3), (w >> 1) + (h >> 3), (h >> 1) - (h >> 3), (h >> 1) + (h >> 3)};
}

void UpdateViewCenter() {
    SetViewCenter();
    if (gCurrentCamera && gCurrentCamera->m_kind == kObjectView) {
        int32_t w = 0, h = 0;
        GetScreenSize(&w, &h);
        TargetWindow.top = (h >> 2) - (h >> 3);
        TargetWindow.bottom = (h >> 1) + (h >> 3);
    }
}
