#pragma once
#include <cstdint>

// The two surface wave tables: one sine period each, read for a world position at a tick so the
// water rises and falls across the map and over time. Filled at the game's start-up and emptied at
// its shutdown, so the water lies flat again as in a process that never started the game.
constexpr int32_t kWaveTableSize = 64;
extern int16_t gWaveTableA[kWaveTableSize]; // amplitude 100
extern int16_t gWaveTableB[kWaveTableSize]; // amplitude 40

void InitWaveTables();
void ClearWaveTables();
void BuildSineTable(int16_t* table, int32_t count, float amplitude); // count a multiple of 4
// The pattern moves one entry a tick; the caller gives the simulation's current tick.
int16_t LookupTable64A(float x, float z, int32_t tick);
int16_t LookupTable64B(float x, float z, int32_t tick);
