#pragma once
#include <cstdint>

// The HUD mode: 0 no HUD, 1 the HUD over the full view, above 1 (3 until a settings file is read)
// the HUD with the view raised above it on the tank camera at the full view size.
extern int32_t gHudMode;
// Modes above 1 become 1; lays the HUD out, applies the inset and, with the tank HUD up, puts the
// overlay into both buffers (mode 1) or takes it away (mode 0).
void SetHudMode(int32_t mode);
// The HUD key: a mode above 1 becomes 0, else 0 and 1 flip; kept in the settings record.
void ToggleHudMode();
// The frame's settings and screen-size option reach the HUD mode through its HudLink from now on.
void InstallHudLink();
