#pragma once
#include <cstdint>

#include "frame/SineTable.h"

// Angles are 2048ths of a turn. Filled once at start-up by InitAngleTables, with the sine table
// that the frame keeps.
extern float gTanTable[2048];
extern int16_t gArcSinTable[2049];
extern int16_t gArcSinFineTable[2049];
extern int16_t gArcTanTable[2049];

void InitAngleTables();
