#pragma once
#include <cstdint>

// The pause menu: kind 0 and 1 open its main screen, 4 closes it.
extern int32_t gPauseScreen; // the screen shown, 0 when none
void ShowPauseMainScreen(int32_t kind);
void RefreshPauseScreen();
// Closes every pause screen (each screen routine with 4).
void CloseAllPauseScreens();
