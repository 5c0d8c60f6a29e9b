/*
 * Computes the auto-target rectangle from the screen size and camera kind.
 */
#include "tank/TargetWindow.h"

#include "frame/Display.h"
#include "tank/CameraSet.h"

ScreenWindow TargetWindow = {0, 0, 0, 0};

void SetViewCenter() {
    int32_t w = 0, h = 0;
    GetScreenSize(&w, &h);
    // At 640 x 480 this gives 260 to 380 across and 180 to 300 down.
    TargetWindow =
        ScreenWindow{(w >> 1) - (h >> 3), (w >> 1) + (h >> 3), (h >> 1) - (h >> 3), (h >> 1) + (h >> 3)};
}

void UpdateViewCenter() {
    SetViewCenter();
    if (gCurrentCamera && gCurrentCamera->m_kind == kObjectView) {
        int32_t w = 0, h = 0;
        GetScreenSize(&w, &h);
        // At 480 high: top 60, bottom still 300.
        TargetWindow.top = (h >> 2) - (h >> 3);
        TargetWindow.bottom = (h >> 1) + (h >> 3);
    }
}
