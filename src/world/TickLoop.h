#pragma once
#include <cstdint>

// The length of a tick: 32 ms, so a clock in milliseconds shifted right by kTickShift counts ticks.
constexpr int32_t kTickShift = 5;
constexpr int32_t kTickMs = 1 << kTickShift;

// The mission's clock: whole ticks of 32 ms. The simulation advances one tick at a time in
// SimulateTick (mission/TickSteps.h); the mission's loop decides how many ticks a frame runs.
extern uint32_t gMissionStartTime;
extern int32_t gCurrentTick;
extern int32_t gFrameTick;   // the tick the local controls were last stepped to
extern int32_t gAllowedTick; // in a network game: how far every machine has confirmed
extern float gTickAdvanceSmoothed;
extern float gTickLagSmoothed;

// (clock - mission start) >> kTickShift, as unsigned 32-bit arithmetic.
int32_t WallClockTick();

// Seconds (of a level file, a script or a message) to ticks: (seconds x 1000) >> kTickShift. Past about
// two years a time has more ticks than an int holds: it stays the longest (or, below zero, the
// shortest) time one can hold rather than wrap into a short one.
int32_t SecondsToTicks(int32_t seconds);
