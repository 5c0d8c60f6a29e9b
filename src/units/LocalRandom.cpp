/*
 * Steps one seed by a linear congruential rule and returns 15 of its bits.
 */
#include "units/LocalRandom.h"

namespace {
uint32_t gLocalSeed = 1;
} // namespace

int32_t LocalRandom() {
    gLocalSeed = gLocalSeed * 214013u + 2531011u;
    return static_cast<int32_t>((gLocalSeed >> 16) & 0x7fff);
}

void SeedLocalRandom(uint32_t seed) {
    gLocalSeed = seed;
}
