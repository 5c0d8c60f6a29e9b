#include "frontend/PauseScreens.h"

int32_t gPauseScreen = 0;

// Stand-in: built with the pause menu. The three routines below keep only the screen number.
void ShowPauseMainScreen(int32_t kind) {
    gPauseScreen = kind == 4 ? 0 : 1;
}
void RefreshPauseScreen() {}
void CloseAllPauseScreens() {
    gPauseScreen = 0;
}
