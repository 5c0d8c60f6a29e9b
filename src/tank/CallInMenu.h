#pragma once
#include <cstdint>

class SlidingPanel;

// The call-in menu: a button for each call-in the local side could order at mission start, with the
// count ready to be called in. A choice queues the side command that does the production checks,
// pays and produces; the menu only chooses the command and its map point. The open and closing
// flags, the pointer and the mouse reach it through tank/Hud.h; the mission start and end through
// tank/HudSetUp.h.
enum CallInEntry : int32_t {
    kCallInSoldier = 0,
    kCallInTank = 1,
    kCallInAav = 2,
    kCallInBomber = 3,
    kCallInKillsat = 4,
    kCallInTurret = 5,
    kCallInSams = 6,
    kCallInEntryCount = 7,
};

SlidingPanel& CallInMenu();
// The entry of each button, and the ready counts of the last drawn frame by entry.
int32_t CallInButtonEntry(int32_t button);
const int32_t* CallInReadyCounts();
// Counts the local side's ready call-ins: finished unit buildings and nearby towers' turrets.
void CountReadyCallIns(int32_t* counts);
// The buttons' release.
void CallInFromMenu(int32_t entry);
