#pragma once
#include <cstdint>

// What the frame's settings and screen-size option ask of the HUD, which lives on the game floor
// and installs its own link at start-up. With nothing installed, nothing is asked.
class HudLink {
public:
    virtual ~HudLink() = default;
    // The HUD mode the settings hold (0 or 1).
    virtual void SetMode(int32_t) {}
    // The screen-size option changed the view's scale: the HUD applies its mode again.
    virtual void ViewScaleChanged() {}
};

// The link in use (a do-nothing one until the HUD installs its own). Null puts that back.
HudLink& Hud();
void SetHudLink(HudLink* link);
