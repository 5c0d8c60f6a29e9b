/*
 * Steps one shared 32-bit state by multiply and add, and returns its bits 16 to 30.
 */
#include "render/TerrainRandom.h"

namespace {

constexpr uint32_t kSeed = 1;
uint32_t gState = kSeed;

} // namespace

void ResetTerrainRandom() {
    gState = kSeed;
}

int32_t TerrainRandom() {
    gState = gState * 214013u + 2531011u;
    return static_cast<int32_t>((gState >> 16) & kTerrainRandomMax);
}
