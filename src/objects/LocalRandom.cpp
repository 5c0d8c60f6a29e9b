#include "objects/LocalRandom.h"

#include "units/MissionState.h"

int32_t LocalRandom() {
    uint32_t& seed = gUnitsMission.localSeed;
    seed = seed * 214013u + 2531011u;
    return static_cast<int32_t>((seed >> 16) & 0x7fff);
}

void SeedLocalRandom(uint32_t seed) {
    gUnitsMission.localSeed = seed;
}
