/*
 * Holds the start-slot table, with all six slots free at first.
 */
#include "mission/StartSlots.h"

int32_t gStartSlotSide[kStartSlotCount] = {-1, -1, -1, -1, -1, -1};
int32_t gStartSlotCount = 0;
