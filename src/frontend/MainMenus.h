#pragma once
#include <cstdint>

// The four column menus: main (2), single player (3), options (4) and training (23). `previous` is
// the state the shell comes from, `next` the one it goes to.
void EnterMenu(int32_t state, int32_t previous);
void LeaveMenu(int32_t state, int32_t next);
bool IsMenuState(int32_t state);

// The first row of each menu and the distance between rows, for the pointer (tests, the benchmark).
struct MenuButtonPlace {
    int32_t x, y;
};
// Where the n-th button of a menu sits; {-1, -1} for a menu or row that is not there.
MenuButtonPlace MenuButtonAt(int32_t state, int32_t row);
