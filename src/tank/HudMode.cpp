#include "tank/HudMode.h"

int32_t gHudMode = 3;

// Stand-in: built with the HUD. For now the mode is only kept; the view inset comes with it.
void SetHudMode(int32_t mode) {
    gHudMode = mode;
}
