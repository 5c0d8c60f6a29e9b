#pragma once
#include <cstdint>

// The one source of random numbers that networked machines share. Every machine fills the table
// alike at mission set-up and reads it through one wrapping index, so the order of reads within
// a tick is part of the lock-step contract.
constexpr int32_t kRandomTableSize = 1024;

extern float gRandomTable[kRandomTableSize];
extern int32_t gRandomIndex;
extern uint32_t gRandomSeed;

void RefillRandomTable();
// The next table value, in [0, 0.99999988].
float NextRandomValue();
// n x next value, truncated toward zero.
int32_t RandomScaled(int32_t n);
// 0 .. n-1 from one generator step; advances the seed, not the table index.
int32_t RandomInt(int32_t n);
