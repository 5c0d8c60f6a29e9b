#pragma once
#include <cstdint>

// The sine of every angle, 2048 angles a turn; the cosine is the sine a quarter turn on. The
// simulation and the frame's vector rotations read this one table so that every machine turns
// vectors alike, whatever its C library. Filled once at start-up (InitAngleTables).
extern float gSinTable[2048];

void InitSineTable();

inline float SinOf(int32_t angle) {
    return gSinTable[angle & 0x7ff];
}
inline float CosOf(int32_t angle) {
    return gSinTable[(angle + 512) & 0x7ff];
}
