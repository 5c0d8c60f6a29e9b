// The memory-locking driver's entry points.
#include "platform/lockdev/DriverAbi.h"

namespace {
int gDeviceToken;
}

extern "C" __attribute__((visibility("default"))) int32_t WendrikC_Open(void** device) {
    if (!device) return -1;
    *device = &gDeviceToken;
    return 0;
}

// Stand-in: built with the memory-locking driver. Close and Control below: opening and closing succeed and
// every other request is refused with -1, so no block is ever locked or freed.
extern "C" __attribute__((visibility("default"))) int32_t WendrikC_Close(void*) {
    return 0;
}

extern "C" __attribute__((visibility("default"))) int32_t
WendrikC_Control(void*, uint32_t code, void*, uint32_t, void*, uint32_t, uint32_t* bytesReturned) {
    if (bytesReturned) *bytesReturned = 0;
    if (code == plat::DIOC_OPEN || code == plat::DIOC_CLOSEHANDLE) return 0;
    return -1;
}
