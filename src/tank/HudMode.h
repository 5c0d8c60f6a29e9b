#pragma once
#include <cstdint>

// The HUD mode (0 or 1; 3 at program start means "not chosen yet").
extern int32_t gHudMode;
void SetHudMode(int32_t mode);
