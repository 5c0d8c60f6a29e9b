#include "frame/DriverClient.h"

// Stand-in: built with the memory-locking driver client. The three routines below: no driver yet, so
// nothing can be locked and the game heap stays on the C heap.
// Error code 1 is "driver missing".

uint32_t BrastelRAMProbe(uint32_t, int32_t* errorOut) {
    if (errorOut) *errorOut = 1;
    return 0;
}

void* BrastelRAMAlloc(uint32_t, uint32_t* sizeOut, int32_t* errorOut, uint32_t) {
    if (sizeOut) *sizeOut = 0;
    if (errorOut) *errorOut = 1;
    return nullptr;
}

int32_t BrastelRAMFree(void*) {
    return 0;
}
