#pragma once
#include <cstdint>

class SlidingPanel;

// The weapon panel: a button for every weapon the local side owned at mission start, in the Wraith's
// slot order; a choice makes that weapon the Wraith's secondary one. The open and closing flags, the
// pointer and the mouse reach it through tank/Hud.h; the mission start and end through
// tank/HudSetUp.h.
SlidingPanel& WeaponPanel();
// The buttons' release: the slot becomes the Wraith's second fire button's weapon.
void SelectWeaponFromPanel(int32_t slot);
