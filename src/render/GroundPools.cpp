#include "render/GroundPools.h"

// Stand-in: built with the ground polygons. InitGroundPools and FreeGroundPools: no buffers yet.
int32_t InitGroundPools() {
    return 1;
}
void FreeGroundPools() {}
