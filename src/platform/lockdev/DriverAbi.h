#pragma once
#include <cstdint>

// The entry points the memory-locking driver library exports. The game opens the device once,
// sends control requests through it and closes it; each call returns 0 for success or an error code
// (the driver's own negative values), which the caller reports as the request's error.
extern "C" {
typedef int32_t (*WendrikCOpenFn)(void** device);
typedef int32_t (*WendrikCCloseFn)(void* device);
typedef int32_t (*WendrikCControlFn)(void* device, uint32_t code, void* in, uint32_t inSize, void* out,
                                     uint32_t outSize, uint32_t* bytesReturned);
}

namespace plat {
constexpr const char* kDriverOpenSymbol = "WendrikC_Open";
constexpr const char* kDriverCloseSymbol = "WendrikC_Close";
constexpr const char* kDriverControlSymbol = "WendrikC_Control";

constexpr uint32_t DIOC_OPEN = 0;
constexpr uint32_t DIOC_CLOSEHANDLE = 0xFFFFFFFFu;
constexpr uint32_t DriverControlCode(uint32_t function) {
    return 0x220000u + function * 4u + 3u;
}
} // namespace plat
