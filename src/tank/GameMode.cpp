#include "tank/GameMode.h"

int32_t gGameMode = 0;

void SetGameMode(int32_t mode) {
    gGameMode = mode;
}
