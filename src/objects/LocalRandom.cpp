/*
 * Steps one 32-bit seed by a linear congruential rule, wrapping on overflow, and hands out bits 16
 * to 30.
 */
#include "objects/LocalRandom.h"

namespace {
constexpr uint32_t kFirstLocalSeed = 1;
uint32_t gLocalSeed = kFirstLocalSeed;
} // namespace

int32_t LocalRandom() {
    gLocalSeed = gLocalSeed * 214013u + 2531011u;
    return static_cast<int32_t>((gLocalSeed >> 16) & 0x7fff);
}

void SeedLocalRandom(uint32_t seed) {
    gLocalSeed = seed;
}

void ResetLocalRandom() {
    gLocalSeed = kFirstLocalSeed;
}
