/*
 * Forwards to one static generator, which runs from seed 1 until CrtSrand.
 */
#include "platform/process/CrtRandom.h"

namespace plat {

static CrtRandom gCrtRandom;

int32_t CrtRand() {
    return gCrtRandom.Next();
}
void CrtSrand(uint32_t seed) {
    gCrtRandom.Seed(seed);
}

} // namespace plat
