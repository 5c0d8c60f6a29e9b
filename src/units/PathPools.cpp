#include "units/PathPools.h"

// Stand-in: built with the path pools. InitPathPools and FreePathPools: no pools yet.
int32_t InitPathPools(int32_t, int32_t) {
    return 1;
}
void FreePathPools() {}
