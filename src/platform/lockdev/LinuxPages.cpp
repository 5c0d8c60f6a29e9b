/*
 * Carries out the memory driver's page requests with Linux calls, for addresses that fit in 32
 * bits. Allocation maps and locks pages and records their size for the later free, while the
 * queries read the process's own mappings and lock count from /proc each time. One shared object
 * serves all callers, and its table of allocations has no lock of its own.
 */
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/lockdev/PageServices.h"

namespace plat {

namespace {

constexpr uint64_t kAddressLimit = uint64_t{1} << 32; // the requests carry 32-bit addresses
constexpr uint32_t kReadWrite = 0x04, kReadOnly = 0x02, kExecuteRead = 0x20, kNoAccess = 0x01;
constexpr uint32_t kPrivate = 0x20000, kImage = 0x1000000;

// One line of the maps list: end is exclusive, perms is text such as "rw-p", and file is true when
// the mapping has an inode.
struct Mapping {
    uint64_t start, end;
    char perms[5];
    bool file;
};

// Walks /proc/self/maps; the visitor returns false to stop.
template <class F> void ForEachMapping(F visit) {
    FILE* f = std::fopen("/proc/self/maps", "r");
    // Without the list no mapping is visited, so Query and CheckRange both answer 0.
    if (!f) return;
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
        Mapping m{};
        unsigned long long start = 0, end = 0, offset = 0, inode = 0;
        char dev[32] = {};
        // The widths 4 and 31 leave room for the terminating zero in perms and dev. A line that
        // does not yield all six fields is skipped.
        if (std::sscanf(line, "%llx-%llx %4s %llx %31s %llu", &start, &end, m.perms, &offset, dev, &inode) <
            6)
            continue;
        m.start = start;
        m.end = end;
        m.file = inode != 0;
        if (!visit(m)) break;
    }
    std::fclose(f);
}

// An unreadable file or a missing VmLck line counts as nothing locked; Allocate then still depends
// on mlock's own answer.
uint64_t LockedBytesNow() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    unsigned long long kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmLck: %llu kB", &kb) == 1) break;
    std::fclose(f);
    return kb * 1024;
}

class LinuxPages : public PageServices {
public:
    bool Allocate(uint32_t pages, uint32_t* linear, uint32_t* handle) override {
        // Widened before multiplying, so that a large page count cannot wrap at 32 bits. A count
        // of 0 is refused, because mmap rejects an empty length.
        const size_t bytes = static_cast<size_t>(pages) * kPageSize;
        // The process's memory-lock limit holds even for a process the system would let lock more.
        struct rlimit limit {};
        // With a limit of 16 pages and 10 already locked, a request for 6 passes and one for 7 is
        // refused.
        if (getrlimit(RLIMIT_MEMLOCK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
            LockedBytesNow() + bytes > limit.rlim_cur)
            return false;
        // Below 2 GiB, so that the address fits the request's 32 bits.
        void* p =
            mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
        if (p == MAP_FAILED) return false;
        const auto address = reinterpret_cast<uintptr_t>(p);
        if (address + bytes > kAddressLimit || mlock(p, bytes) != 0) {
            munmap(p, bytes); // beyond the memory-lock limit: refused, as a machine short of pages
            return false;
        }
        *linear = *handle = static_cast<uint32_t>(address);
        // munmap needs the length, and Free is given only the handle, which is the address itself.
        m_sizes[*handle] = bytes;
        return true;
    }
    void Free(uint32_t handle) override {
        auto it = m_sizes.find(handle);
        // An unknown or already freed handle is ignored. Unmapping also releases the lock on the
        // pages.
        if (it == m_sizes.end()) return;
        munmap(reinterpret_cast<void*>(static_cast<uintptr_t>(handle)), it->second);
        m_sizes.erase(it);
    }
    void DemandInfo(uint32_t (&values)[16]) override {
        struct sysinfo si {};
        uint64_t physical = 0;
        if (sysinfo(&si) == 0) physical = static_cast<uint64_t>(si.totalram) * si.mem_unit / kPageSize;
        uint64_t unlocked = physical;
        struct rlimit limit {};
        if (getrlimit(RLIMIT_MEMLOCK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
            const uint64_t allowed = limit.rlim_cur / kPageSize, locked = LockedBytesNow() / kPageSize;
            // The subtraction is guarded because the limit can lie below what is already locked,
            // and an unsigned difference would then become huge. With 2048 pages allowed and 48
            // locked, 2000 are left, unless physical memory is smaller.
            const uint64_t left = allowed > locked ? allowed - locked : 0;
            if (left < unlocked) unlocked = left;
        }
        auto clamp = [](uint64_t v) { return static_cast<uint32_t>(v > 0xFFFFFFFFu ? 0xFFFFFFFFu : v); };
        // Fields other than the two set below are reported as 0.
        std::memset(values, 0, sizeof values);
        values[kDemandPhysicalPages] = clamp(physical);
        values[kDemandUnlockedPages] = clamp(unlocked);
    }
    uint32_t Query(uint32_t address, uint32_t (&info)[7]) override {
        uint32_t found = 0;
        ForEachMapping([&](const Mapping& m) {
            if (address < m.start || address >= m.end) return true;
            // The end would not fit the 32-bit fields, so the address is reported as not found and
            // info stays unwritten.
            if (m.end > kAddressLimit) return false;
            uint32_t protect = kNoAccess;
            if (m.perms[0] == 'r') protect = m.perms[1] == 'w' ? kReadWrite : kReadOnly;
            if (m.perms[2] == 'x') protect = kExecuteRead;
            const uint32_t base = address & ~(kPageSize - 1);
            info[kRegionBase] = base;
            info[kRegionAllocationBase] = static_cast<uint32_t>(m.start);
            info[kRegionAllocationProtect] = protect;
            // The size counts from the queried page and not from the start of the mapping. With
            // 4096-byte pages, address 0x12345 in a mapping from 0x10000 to 0x20000 gives base
            // 0x12000 and size 0xE000.
            info[kRegionSize] = static_cast<uint32_t>(m.end - base);
            info[kRegionState] = kRegionCommitted;
            info[kRegionProtect] = protect;
            info[kRegionType] = m.file ? kImage : kPrivate;
            found = 1;
            return false;
        });
        return found;
    }
    // Returns how many pages from firstPage on are mapped without a gap, so the caller must
    // compare it with count. It relies on the list being in ascending order. For 8 pages from page
    // 16, with pages 10 to 19 mapped and the next mapping at 22, the answer is 4. Protection plays
    // no part.
    uint32_t CheckRange(uint32_t firstPage, uint32_t count) override {
        uint64_t at = static_cast<uint64_t>(firstPage) * kPageSize;
        const uint64_t end = at + static_cast<uint64_t>(count) * kPageSize;
        ForEachMapping([&](const Mapping& m) {
            if (m.end <= at) return true;
            if (m.start > at) return false; // a hole: the range is not wholly there
            at = m.end;
            return at < end;
        });
        // The last mapping may reach past the range, so the result is cut to count.
        const uint64_t covered = (at > end ? end : at) / kPageSize;
        return covered > firstPage ? static_cast<uint32_t>(covered - firstPage) : 0;
    }
    // Locks pages that are already mapped and records nothing, so Free does not undo it.
    uint32_t LockRange(uint32_t firstPage, uint32_t count) override {
        void* p = reinterpret_cast<void*>(static_cast<uintptr_t>(firstPage) * kPageSize);
        return mlock(p, static_cast<size_t>(count) * kPageSize) == 0 ? 1 : 0;
    }

private:
    std::map<uint32_t, size_t> m_sizes;
};

} // namespace

// Created on the first call and shared from then on, so a handle from one caller can be freed
// through another.
PageServices& LinuxPageServices() {
    static LinuxPages pages;
    return pages;
}

} // namespace plat
