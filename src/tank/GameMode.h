#pragma once
#include <cstdint>

// The input and HUD mode.
extern int32_t gGameMode;
void SetGameMode(int32_t mode);
