#include "units/PathPools.h"

int32_t InitPathPools(int32_t, int32_t) {
    return 1;
}
void FreePathPools() {}
