#pragma once
#include <cstdint>

// Angles are 2048ths of a turn. Filled once at start-up by InitAngleTables.
extern float gSinTable[2048];
extern float gTanTable[2048];
extern int16_t gArcSinTable[2049];
extern int16_t gArcSinFineTable[2049];
extern int16_t gArcTanTable[2049];

void InitAngleTables();

inline float SinOf(int32_t angle) {
    return gSinTable[angle & 0x7ff];
}
inline float CosOf(int32_t angle) {
    return gSinTable[(angle + 512) & 0x7ff];
}
