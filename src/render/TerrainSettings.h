#pragma once
#include <cstdint>

// The switches of the software ground, set from above: the command line's pack options at start-up
// and the level file's texturing keys at every mission start.

// "-dontusebinary" clears the first, "-generatebinary" clears the first and sets the second; a
// mission that finds no level-1 pack does both for the rest of the run.
extern int32_t gUseTilePacks;
extern int32_t gWriteTilePacks;
// DITHER_ON: the tile composers blend neighbouring shade levels; RANDDC_ON: with the table whose
// clamped steps alternate between a group's first two colours.
extern int32_t gDitherOn;
extern int32_t gRandDcOn;
