/*
 * Answers control requests that allocate, free, query and lock memory pages, passing the work to
 * PageServices. Control takes the mutex and calls Dispatch, which checks the buffers a code needs
 * before touching them. Allocated blocks sit in a linked list with their owner, and FreeBlock is
 * the one way out of it. Dispatch and FreeBlock take no lock themselves, so their callers must
 * hold it.
 */
#include "platform/lockdev/LockDriver.h"

#include <cstring>
#include <new>

#include "platform/lockdev/DriverAbi.h"

namespace plat {

namespace {

// Copies the bytes instead of casting, since a request buffer need not be aligned for a uint32_t.
uint32_t Read32(const void* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void Write32(void* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}

} // namespace

// Takes the address of the pointer to the block, so the list head and an inner next unlink the
// same way. Afterwards *link already holds the following block.
void LockDriver::FreeBlock(Block** link) {
    Block* b = *link;
    *link = b->next;
    m_pages.Free(b->handle);
    delete b;
}

void LockDriver::DynamicExit() {
    std::lock_guard<std::mutex> lock(m_mutex);
    while (m_blocks) FreeBlock(&m_blocks);
}

int32_t LockDriver::BlockCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    int32_t n = 0;
    for (Block* b = m_blocks; b; b = b->next) ++n;
    return n;
}

int32_t LockDriver::BlockCountOf(uint32_t owner) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    int32_t n = 0;
    for (Block* b = m_blocks; b; b = b->next) n += b->owner == owner;
    return n;
}

int32_t LockDriver::Control(uint32_t owner, uint32_t code, void* in, uint32_t inSize, void* out,
                            uint32_t outSize, uint32_t* bytesReturned) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Dispatch(owner, code, in, inSize, out, outSize, bytesReturned);
}

int32_t LockDriver::Dispatch(uint32_t owner, uint32_t code, void* in, uint32_t inSize, void* out,
                             uint32_t outSize, uint32_t* bytesReturned) {
    // A buffer the caller named but did not give is as short as no buffer.
    if (!in) inSize = 0;
    if (!out) outSize = 0;
    if (code == DIOC_OPEN) return kDriverDone;
    if (code == DIOC_CLOSEHANDLE) {
        // After a free the link already holds the next block, so it moves on only past a block
        // that stays; advancing in both cases would skip one.
        for (Block** link = &m_blocks; *link;) {
            if ((*link)->owner == owner)
                FreeBlock(link);
            else
                link = &(*link)->next;
        }
        return kDriverDone;
    }
    switch (code) {
    case DriverControlCode(kLockAlloc): {
        if (inSize < 4 || outSize < 4 || !bytesReturned) return kDriverShortBuffer;
        const uint32_t bytes = Read32(in);
        // Rounds up in 64 bits, so a size near 4 GiB cannot wrap: 4096 bytes give 1 page, 4097
        // give 2. The check below caps pages at 1048575, which keeps pages * kPageSize within 32
        // bits.
        const uint32_t pages =
            static_cast<uint32_t>((static_cast<uint64_t>(bytes) + kPageSize - 1) / kPageSize);
        // A refusal is still "done": the client reads the zero it finds in its count.
        if (pages == 0 || pages > 0xFFFFFFFFu / kPageSize) return kDriverDone;
        auto* node = new (std::nothrow) Block{nullptr, 0, 0, owner};
        if (!node) return kDriverDone;
        if (!m_pages.Allocate(pages, &node->linear, &node->handle)) {
            delete node;
            return kDriverDone;
        }
        node->next = m_blocks;
        m_blocks = node;
        Write32(out, node->linear);
        *bytesReturned = pages * kPageSize;
        return kDriverDone;
    }
    case DriverControlCode(kLockFree): {
        if (inSize < 4) return kDriverShortBuffer;
        const uint32_t linear = Read32(in);
        // Only the owner frees a block; an address nobody was given is ignored.
        for (Block** link = &m_blocks; *link; link = &(*link)->next) {
            if ((*link)->linear == linear && (*link)->owner == owner) {
                FreeBlock(link);
                break;
            }
        }
        return kDriverDone;
    }
    case DriverControlCode(kDemandInfo): {
        if (inSize != kDemandInfoBytes) return kDriverBadInfoSize;
        uint32_t values[16] = {};
        m_pages.DemandInfo(values);
        // The figures go back through the input buffer, not through out.
        std::memcpy(in, values, sizeof values);
        return kDriverDone;
    }
    case DriverControlCode(kIdentify):
        if (!bytesReturned) return kDriverShortBuffer;
        *bytesReturned = kDriverIdentity;
        return kDriverDone;
    case DriverControlCode(kPageQuery): {
        if (outSize != kRegionInfoBytes) return kDriverBadQuerySize;
        if (inSize < 4 || !bytesReturned) return kDriverShortBuffer;
        uint32_t info[7] = {};
        const uint32_t result = m_pages.Query(Read32(in), info);
        std::memcpy(out, info, sizeof info);
        *bytesReturned = result;
        return kDriverDone;
    }
    case DriverControlCode(kLockRange): {
        if (inSize != 8) return kDriverBadRangeSize;
        if (!bytesReturned) return kDriverShortBuffer;
        const uint32_t firstPage = Read32(in) / kPageSize;
        const uint32_t count = Read32(static_cast<uint8_t*>(in) + 4);
        // Summed in 64 bits against the 1048576 pages of a 32-bit address space: page 1048575 with
        // count 1 ends exactly there and passes, count 2 does not.
        const uint64_t end = static_cast<uint64_t>(firstPage) + count;
        if (count == 0 || end > (uint64_t{1} << 32) / kPageSize ||
            m_pages.CheckRange(firstPage, count) != count)
            *bytesReturned = 0;
        else
            *bytesReturned = m_pages.LockRange(firstPage, count);
        return kDriverDone;
    }
    default:
        return kDriverUnknownCode;
    }
}

} // namespace plat
