#pragma once
#include <cstdint>

// The HUD mode (0 or 1; 3 at program start means "not chosen yet").
extern int32_t gHudMode;
void SetHudMode(int32_t mode);
// The frame's settings and screen-size option reach the HUD mode through its HudLink from now on.
void InstallHudLink();
