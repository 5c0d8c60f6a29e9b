#pragma once
#include <cstdint>

// Screen rectangle inside which a projected object may become the auto-target candidate.
struct ScreenWindow {
    int32_t left, right, top, bottom;
};
extern ScreenWindow TargetWindow;

// The window centred on the screen, a quarter of the screen's height across and high.
void SetViewCenter();
// The same for the camera in use, except that behind the turret the window reaches up to an eighth
// of the screen's height from the top. Every change of camera calls it.
void UpdateViewCenter();
