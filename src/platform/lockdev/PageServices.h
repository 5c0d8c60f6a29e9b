#pragma once
#include <cstdint>

namespace plat {

constexpr uint32_t kPageSize = 4096;
constexpr uint32_t kDemandInfoBytes = 64; // sixteen 32-bit values
// Of the demand-paging figures, the second value is the machine's physical pages and the fourth the
// pages that may still be locked.
constexpr uint32_t kDemandPhysicalPages = 1;
constexpr uint32_t kDemandUnlockedPages = 3;
constexpr uint32_t kRegionInfoBytes = 28; // seven 32-bit values
enum RegionInfoField : uint32_t {
    kRegionBase = 0,
    kRegionAllocationBase = 1,
    kRegionAllocationProtect = 2,
    kRegionSize = 3,
    kRegionState = 4,
    kRegionProtect = 5,
    kRegionType = 6,
};
constexpr uint32_t kRegionCommitted = 0x1000;

// What the memory-locking driver asks of the machine. Addresses are 32-bit linear addresses, as the
// driver's requests carry them.
class PageServices {
public:
    virtual ~PageServices() = default;
    // Fixed, present pages; false when they cannot be had.
    virtual bool Allocate(uint32_t pages, uint32_t* linear, uint32_t* handle) = 0;
    virtual void Free(uint32_t handle) = 0;
    virtual void DemandInfo(uint32_t (&values)[16]) = 0;
    // The region holding the address; the result is 0 when there is none.
    virtual uint32_t Query(uint32_t address, uint32_t (&info)[7]) = 0;
    // How many of the pages from firstPage on are committed, up to count.
    virtual uint32_t CheckRange(uint32_t firstPage, uint32_t count) = 0;
    // Non-zero when the pages were locked.
    virtual uint32_t LockRange(uint32_t firstPage, uint32_t count) = 0;
};

// The machine's own pages: anonymous mappings below 4 GiB locked with mlock, the figures of sysinfo
// and the memory-lock limit, the regions of /proc/self/maps.
PageServices& LinuxPageServices();

} // namespace plat
