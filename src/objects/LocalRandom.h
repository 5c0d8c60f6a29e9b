#pragma once
#include <cstdint>

// The machine's own 15-bit generator (values 0 to 32767), for what only changes the local look and
// sound: which voice line plays. It is never part of the shared state, so two machines may seed it
// apart and still agree on every checksum. Every mission starts the sequence afresh from the seed the
// program starts with (units/MissionState.h), so a second mission in one run sounds and looks as the
// first would.
int32_t LocalRandom();
void SeedLocalRandom(uint32_t seed);
void ResetLocalRandom();
