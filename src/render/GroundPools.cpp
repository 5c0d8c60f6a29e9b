#include "render/GroundPools.h"

int32_t InitGroundPools() {
    return 1;
}
void FreeGroundPools() {}
