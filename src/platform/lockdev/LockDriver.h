#pragma once
#include <cstdint>
#include <mutex>

#include "platform/lockdev/PageServices.h"

namespace plat {

// The value the driver answers the identify request with; the client compares it.
constexpr uint32_t kDriverIdentity = 0x57446B43; // "CkDW" read little-endian

enum DriverFunction : uint32_t {
    kLockAlloc = 1,
    kLockFree = 2,
    kDemandInfo = 3,
    kIdentify = 4,
    kPageQuery = 7,
    kLockRange = 8,
};

enum DriverResult : int32_t {
    kDriverDone = 0,
    kDriverUnknownCode = -1,
    kDriverBadQuerySize = -2,
    kDriverBadRangeSize = -3,
    kDriverBadInfoSize = -4,
    kDriverShortBuffer = -5, // a 4-byte buffer given smaller; nothing is touched
};

// The driver's requests over the machine's page services. It keeps the blocks it hands out with
// their owners, frees an owner's blocks when it closes its handle, and everything when it goes.
// Every request holds the one mutex.
class LockDriver {
public:
    explicit LockDriver(PageServices& pages) : m_pages(pages) {}
    ~LockDriver() { DynamicExit(); }

    void DynamicExit();
    int32_t Control(uint32_t owner, uint32_t code, void* in, uint32_t inSize, void* out, uint32_t outSize,
                    uint32_t* bytesReturned);
    int32_t BlockCount() const;
    int32_t BlockCountOf(uint32_t owner) const;

private:
    struct Block {
        Block* next;
        uint32_t linear;
        uint32_t handle;
        uint32_t owner;
    };
    int32_t Dispatch(uint32_t owner, uint32_t code, void* in, uint32_t inSize, void* out, uint32_t outSize,
                     uint32_t* bytesReturned);
    void FreeBlock(Block** link);

    PageServices& m_pages;
    Block* m_blocks = nullptr; // newest first
    mutable std::mutex m_mutex;
};

} // namespace plat
