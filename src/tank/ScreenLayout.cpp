/*
 * Rebuilds the mission screen for 640 x 480, holding gLayoutResetting at 1 from the first step to
 * the last so that code run in between can tell a reset is under way.
 */
#include "tank/ScreenLayout.h"

#include "frame/AppState.h"
#include "frame/Display.h"
#include "frame/ScreenFont.h"
#include "platform/window/Window.h"
#include "render/GlideFrame.h"
#include "tank/HudLayout.h"
#include "tank/HudMessages.h"
#include "tank/HudMode.h"
#include "tank/PointerPosition.h"
#include "tank/TargetWindow.h"

void ResetScreenLayout(int32_t) {
    gLayoutResetting = 1;
    gModeWidth = 640;
    gModeHeight = 480;
    gHighResolution = 1;
    LayoutOverheadMap(1);
    SetCardAreasHook(OverheadMapCardAreas);
    LayoutCallInMenu(1);
    LayoutWeaponPanel(1);
    if (gHudMessages) gHudMessages->Reset();
    ResetRadar();
    RefreshHudView();
    // The stored pointer and the system cursor get the same middle point, so they agree
    // afterwards.
    gPointerX = gScreenWidth / 2;
    gPointerY = gScreenHeight / 2;
    plat::GameWindow().SetCursorPos(gPointerX, gPointerY);
    SetViewCenter();
    ResetHudTracking();
    ApplyHudViewInset();
    SetTextWindow(0, 0, gScreenWidth, gScreenHeight);
    gLayoutResetting = 0;
}
