#include "tank/HudMode.h"

int32_t gHudMode = 3;

// The view inset follows when the HUD layout is in; for now the mode is only kept.
void SetHudMode(int32_t mode) {
    gHudMode = mode;
}
