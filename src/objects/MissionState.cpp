/*
 * Frees the waiting upgrades, then rewinds the particle index and local generator.
 */
#include "objects/MissionState.h"

#include "objects/LocalRandom.h"
#include "objects/ParticleSet.h"
#include "objects/UpgradePool.h"

void ResetObjectsMissionState() {
    FreeUpgradePool();
    gParticleTableIndex = 0;
    ResetLocalRandom();
}
