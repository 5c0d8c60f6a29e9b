/*
 * Storage for the human start slots, all zero until a level's values are written in.
 */
#include "sides/StartPoints.h"

float gStartSlotPositions[kHumanSlotCount][3] = {};
int16_t gStartSlotHeadings[kHumanSlotCount] = {};
