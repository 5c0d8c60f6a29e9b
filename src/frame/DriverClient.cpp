/*
 * Talks to the memory-locking driver through one device handle, opened on first need and shared by
 * every call. Allocation asks the driver first and may turn to malloc; such blocks go on a list,
 * so that freeing can tell them from the driver's. The probe measures lockable memory by really
 * taking blocks and giving them back, and the region lock looks up an address's region before
 * locking its pages. The handle and the list are plain globals without a lock of their own.
 */
#include "frame/DriverClient.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/lockdev/Device.h"
#include "platform/lockdev/DriverAbi.h"
#include "platform/lockdev/LockDriver.h"

namespace {

constexpr const char* kDevicePath = "\\\\.\\WendrikC.vxd";
constexpr uint32_t kFirstChunk = 0x100000;
constexpr uint32_t kSmallestChunk = 0x80000;
constexpr int kProbeTries = 10;
// The first address that no longer fits the 32-bit fields of the driver's requests.
constexpr uint64_t kAddressLimit = uint64_t{1} << 32;

std::unique_ptr<plat::Device> gDevice;

// Blocks handed out from ordinary memory when the driver could not give them.
struct FallbackNode {
    FallbackNode* next;
    void* block;
};
FallbackNode* gFallback = nullptr;

// The byte count is cleared first, so a missing device leaves 0. The callers read more than a
// length from it: the identity, the size of a granted block, or whether a range was locked.
bool Request(uint32_t function, void* in, uint32_t inSize, void* out, uint32_t outSize, uint32_t* bytes) {
    *bytes = 0;
    return gDevice && gDevice->Control(plat::DriverControlCode(function), in, inSize, out, outSize, bytes);
}

bool DemandInfo(uint32_t (&values)[16]) {
    uint32_t bytes = 0, unused = 0;
    std::memset(values, 0, sizeof values);
    // The same array goes in and carries the answer back; the output argument is only a
    // placeholder.
    return Request(plat::kDemandInfo, values, sizeof values, &unused, 4, &bytes);
}

} // namespace

int32_t BrastelRAMOpen() {
    if (gDevice) return kDriverOpen;
    gDevice = plat::OpenDevice(kDevicePath);
    if (!gDevice) return kDriverMissing;
    uint32_t in = 0, out = 0, bytes = 0;
    // The driver names itself by the returned byte count, not by the output value. A wrong answer
    // closes the device, so the next call starts afresh.
    if (!Request(plat::kIdentify, &in, 4, &out, 4, &bytes) || bytes != plat::kDriverIdentity) {
        gDevice.reset();
        return kDriverNotIdentified;
    }
    return kDriverOpen;
}

// A request for 0 bytes gives null and kDriverOpen without touching the driver. The error tells
// how the driver fared even when malloc then supplied the block, so a valid pointer with
// kDriverMissing is ordinary memory.
void* BrastelRAMAlloc(uint32_t bytes, uint32_t* sizeOut, int32_t* errorOut, uint32_t flags) {
    uint32_t size = 0;
    int32_t error = kDriverOpen;
    void* address = nullptr;
    if (bytes != 0) {
        error = BrastelRAMOpen();
        if (error == kDriverOpen) {
            uint32_t in = bytes, out = 0, given = 0;
            if (!Request(plat::kLockAlloc, &in, 4, &out, 4, &given)) {
                error = kDriverNotIdentified;
            } else if (given != 0) {
                address = reinterpret_cast<void*>(static_cast<uintptr_t>(out));
                size = given;
            } else {
                error = kDriverNoPages;
            }
        }
        if (!address && !(flags & kAllocNoFallback)) {
            auto* node = static_cast<FallbackNode*>(std::malloc(sizeof(FallbackNode)));
            // The block is handed out only if its list node exists too; otherwise BrastelRAMFree
            // could not recognise it.
            void* block = node ? std::malloc(bytes) : nullptr;
            if (block) {
                node->block = block;
                node->next = gFallback;
                gFallback = node;
                address = block;
                size = bytes;
            } else {
                std::free(node);
            }
        }
    }
    if (sizeOut) *sizeOut = size;
    if (errorOut) *errorOut = error;
    return address;
}

int32_t BrastelRAMFree(void* address) {
    if (!address) return 0;
    // The list is searched first, because a malloc block must never be passed to the driver.
    // Walking by link lets the head and inner nodes be removed alike.
    for (FallbackNode** link = &gFallback; *link; link = &(*link)->next) {
        if ((*link)->block != address) continue;
        FallbackNode* node = *link;
        *link = node->next;
        std::free(node->block);
        std::free(node);
        return 0;
    }
    const auto linear = reinterpret_cast<uintptr_t>(address);
    if (!gDevice || linear >= kAddressLimit) return 0;
    uint32_t in = static_cast<uint32_t>(linear), out = 0, bytes = 0;
    return Request(plat::kLockFree, &in, 4, &out, 4, &bytes) ? 1 : 0;
}

uint32_t BrastelRAMProbe(uint32_t bytes, int32_t* errorOut) {
    const int32_t open = BrastelRAMOpen();
    if (errorOut) *errorOut = open;
    if (open != kDriverOpen) return 0;
    uint32_t info[16];
    if (!DemandInfo(info)) return 0;
    const uint32_t physical = info[plat::kDemandPhysicalPages];
    // Keeps the unsigned subtraction below from wrapping on a machine with few pages.
    if (physical <= kPagesKeptBack) return 0;
    const uint64_t usable = physical - kPagesKeptBack;
    uint64_t target = usable;
    // Rounds up to whole pages. A request of 0, or one beyond the usable memory, leaves all usable
    // pages as the target.
    if (bytes > 0 && bytes < usable * plat::kPageSize)
        target = (uint64_t{bytes} + plat::kPageSize - 1) / plat::kPageSize;
    const uint64_t wanted = target * plat::kPageSize;

    // The blocks are held until counting ends, or the same pages could be counted twice. Each
    // success doubles the next chunk and each failure halves it, down to 512 KiB: for 7 MiB,
    // chunks of 1, 2 and 4 MiB suffice if granted exactly.
    void* kept[kProbeTries] = {};
    int keptCount = 0;
    uint64_t total = 0;
    uint32_t chunk = kFirstChunk;
    for (int i = 0; i < kProbeTries; ++i) {
        uint32_t size = 0;
        int32_t error = 0;
        // Without this flag ordinary memory would be counted as lockable.
        void* block = BrastelRAMAlloc(chunk, &size, &error, kAllocNoFallback);
        if (block) {
            kept[keptCount++] = block;
            total += size;
            if (total >= wanted) break;
            if (chunk <= 0x7FFFFFFFu) chunk *= 2;
        } else if (chunk > kSmallestChunk) {
            chunk /= 2;
        }
    }
    while (keptCount > 0) BrastelRAMFree(kept[--keptCount]);
    return total > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(total);
}

int32_t BrastelRAMRegionLock(const void* address) {
    const int32_t open = BrastelRAMOpen();
    if (open != kDriverOpen) return open;
    const auto linear = reinterpret_cast<uintptr_t>(address);
    // The requests carry 32-bit addresses: a region above them cannot be named, so it is not locked.
    if (linear >= kAddressLimit) return kDriverNotIdentified;
    uint32_t in = static_cast<uint32_t>(linear), info[7] = {}, bytes = 0;
    if (!Request(plat::kPageQuery, &in, 4, info, sizeof info, &bytes) || bytes == 0)
        return kDriverNotIdentified;
    const uint64_t start = info[plat::kRegionAllocationBase];
    // Added in 64 bits, since base and size together may pass the 32-bit limit.
    const uint64_t end = uint64_t{info[plat::kRegionBase]} + info[plat::kRegionSize];
    if (end < start) return kDriverNotIdentified;
    const uint64_t pages = (end - start + plat::kPageSize - 1) / plat::kPageSize;
    uint32_t demand[16];
    if (!DemandInfo(demand)) return kDriverNotIdentified;
    // Refuses unless at least one unlocked page would be left over.
    if (pages >= demand[plat::kDemandUnlockedPages]) return kDriverNoPages;
    uint32_t range[2] = {static_cast<uint32_t>(start), static_cast<uint32_t>(pages)}, unused = 0;
    // A request that succeeds with a byte count of 0 has locked nothing.
    if (Request(plat::kLockRange, range, sizeof range, &unused, 4, &bytes) && bytes != 0) return kDriverOpen;
    return kDriverNotIdentified;
}

// Frees the fallback blocks themselves along with their list, so no caller may still be using one.
void CloseBrastelRAM() {
    gDevice.reset();
    while (gFallback) {
        FallbackNode* node = gFallback;
        gFallback = node->next;
        std::free(node->block);
        std::free(node);
    }
}
