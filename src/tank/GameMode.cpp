#include "tank/GameMode.h"

int32_t gGameMode = 0;

// Stand-in: built with the game modes. Only the mode is kept so far.
void SetGameMode(int32_t mode) {
    gGameMode = mode;
}
