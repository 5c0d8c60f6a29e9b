// The memory-locking driver's entry points. Each open is one handle with its own owner number;
// closing it frees that owner's blocks, and the last close frees whatever is left.
#include <atomic>
#include <mutex>
#include <new>

#include "platform/lockdev/DriverAbi.h"
#include "platform/lockdev/LockDriver.h"

namespace {

struct Handle {
    uint32_t owner;
};

std::mutex gOpenMutex;
plat::LockDriver* gDriver = nullptr;
int gOpenHandles = 0;
uint32_t gNextOwner = 1;

} // namespace

extern "C" __attribute__((visibility("default"))) int32_t WendrikC_Open(void** device) {
    if (!device) return -1;
    std::lock_guard<std::mutex> lock(gOpenMutex);
    if (!gDriver) gDriver = new (std::nothrow) plat::LockDriver(plat::LinuxPageServices());
    auto* handle = new (std::nothrow) Handle{gNextOwner++};
    if (!gDriver || !handle) {
        delete handle;
        return -1;
    }
    ++gOpenHandles;
    *device = handle;
    return gDriver->Control(handle->owner, plat::DIOC_OPEN, nullptr, 0, nullptr, 0, nullptr);
}

extern "C" __attribute__((visibility("default"))) int32_t WendrikC_Close(void* device) {
    std::lock_guard<std::mutex> lock(gOpenMutex);
    auto* handle = static_cast<Handle*>(device);
    if (!handle || !gDriver) return -1;
    gDriver->Control(handle->owner, plat::DIOC_CLOSEHANDLE, nullptr, 0, nullptr, 0, nullptr);
    delete handle;
    if (--gOpenHandles == 0) {
        delete gDriver; // the last handle unloads the driver, and every block goes with it
        gDriver = nullptr;
    }
    return 0;
}

extern "C" __attribute__((visibility("default"))) int32_t WendrikC_Control(void* device, uint32_t code,
                                                                           void* in, uint32_t inSize,
                                                                           void* out, uint32_t outSize,
                                                                           uint32_t* bytesReturned) {
    // Under the open lock: the last close may otherwise take the driver down in mid-request.
    std::lock_guard<std::mutex> lock(gOpenMutex);
    auto* handle = static_cast<Handle*>(device);
    if (!handle || !gDriver) return plat::kDriverUnknownCode;
    return gDriver->Control(handle->owner, code, in, inSize, out, outSize, bytesReturned);
}
