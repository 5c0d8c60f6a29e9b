#include "frame/GameHeap.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "frame/DebugPrint.h"
#include "frame/DriverClient.h"

// Threads: the CD-audio thread and the MIDI refill allocate and release here while the main thread
// runs, so every step that touches the locked area's lists holds gHeapLock, a plain std::mutex. It is
// almost never contended (the audio threads allocate rarely) and costs two uncontended atomic operations
// a call; the C runtime's own lock is no cheaper. Without a locked block the calls go straight to the C
// runtime, which locks for itself, and take no lock of ours: the mode is an atomic that changes only at
// start-up and at exit. Nothing called with the lock held takes it again (DebugPrint touches no heap).

namespace {

constexpr uint32_t kHeaderBytes = 12;
constexpr uint32_t kMaxSpare = 64;               // a fitting block with more spare than this is split
constexpr uint32_t kLargestRequest = 0x7FFFFF00; // beyond this the size sums could wrap
constexpr uint8_t kCarveFill = 0xCD;
constexpr uintptr_t kNoLockedBlock = ~uintptr_t(0);

// Header directly before every body in the locked area. The links are body offsets from the heap base,
// 0 meaning none (no body starts at offset 0), which keeps the header at 12 bytes on 64-bit machines.
struct BlockHeader {
    uint32_t size;
    uint32_t next;
    uint32_t prev;
};
static_assert(sizeof(BlockHeader) == kHeaderBytes);

// Overflow blocks live outside the area, so their links are real pointers; the header is padded to 16
// so the body keeps the C runtime's alignment.
struct alignas(16) CHeapBlock {
    CHeapBlock* next;
    CHeapBlock* prev;
    uint32_t size;
};

enum HeapMode : int { kCHeapOnly, kLocked, kShutDown };

std::mutex gHeapLock;
std::atomic<int> gHeapMode{kCHeapOnly};

uintptr_t gOrigAllocLoc = kNoLockedBlock;
char* gHeapBase = nullptr;
uint32_t gLockSize = 0;
uint32_t gHeapTop = 0; // offset from the base
uint32_t gFirstFree = 0;
uint32_t gLastFree = 0;
CHeapBlock* gCHeapList = nullptr;
uint64_t gCHeapBytes = 0;
bool gBlockFromDriver = false;
uintptr_t gOldAreaBegin = 0;
uintptr_t gOldAreaEnd = 0;

[[noreturn]] void AssertionFailed(const char* text) {
    std::fprintf(stderr, "Assertion failed: %s, file GameHeap.cpp\n", text);
    std::abort();
}

inline BlockHeader* Hdr(uint32_t body) {
    return reinterpret_cast<BlockHeader*>(gHeapBase + body - kHeaderBytes);
}
inline uint32_t EndOf(uint32_t body) {
    return body + Hdr(body)->size;
}

// Index of the free list so that first fit and the search for a released block's place need not walk
// the whole list: the area is cut into chunks; for each chunk we keep the first free block whose body
// lies in it and, in a max tree, the largest free body there. The lowest chunk holding a large enough
// block, walked in list order, gives exactly the first fit in address order.
class FreeIndex {
public:
    static constexpr uint32_t kChunkShift = 10;

    void Reset(uint32_t areaBytes) {
        uint32_t count = (areaBytes >> kChunkShift) + 1;
        m_levels.clear();
        for (;;) {
            m_levels.emplace_back((count + kFan - 1) / kFan * kFan, 0);
            if (count <= kFan) break;
            count = (count + kFan - 1) / kFan;
        }
        m_first.assign(m_levels[0].size(), 0);
    }
    void Release() {
        std::vector<std::vector<uint32_t>>().swap(m_levels);
        std::vector<uint32_t>().swap(m_first);
    }
    static uint32_t ChunkOf(uint32_t body) { return body >> kChunkShift; }
    uint32_t First(uint32_t chunk) const { return m_first[chunk]; }
    void SetFirst(uint32_t chunk, uint32_t body) { m_first[chunk] = body; }
    uint32_t LargestIn(uint32_t chunk) const { return m_levels[0][chunk]; }

    void Raise(uint32_t chunk, uint32_t size) {
        for (auto& level : m_levels) {
            if (level[chunk] >= size) return;
            level[chunk] = size;
            chunk /= kFan;
        }
    }
    void Set(uint32_t chunk, uint32_t size) {
        if (m_levels[0][chunk] == size) return;
        m_levels[0][chunk] = size;
        for (size_t l = 1; l < m_levels.size(); ++l) {
            const uint32_t* group = &m_levels[l - 1][chunk / kFan * kFan];
            uint32_t v = *std::max_element(group, group + kFan);
            chunk /= kFan;
            if (m_levels[l][chunk] == v) return;
            m_levels[l][chunk] = v;
        }
    }
    // Lowest chunk at or after `from` whose largest free body is at least `size`; -1 when none.
    int64_t FindFrom(uint32_t from, uint32_t size) const {
        size_t l = 0;
        uint32_t i = from;
        // Climb: look at the rest of each group, then at the rest of the parent's group.
        for (;; ++l) {
            const std::vector<uint32_t>& level = m_levels[l];
            if (i >= level.size()) return -1;
            uint32_t end =
                l + 1 == m_levels.size() ? static_cast<uint32_t>(level.size()) : (i / kFan + 1) * kFan;
            while (i < end && level[i] < size) ++i;
            if (i < end) break;
            if (l + 1 == m_levels.size()) return -1;
            i = end / kFan; // the next group's entry one level up
        }
        // Descend along the leftmost fitting child.
        while (l > 0) {
            --l;
            i *= kFan;
            while (m_levels[l][i] < size) ++i;
        }
        return i;
    }

private:
    static constexpr uint32_t kFan = 16;         // one cache line of maxima per group
    std::vector<std::vector<uint32_t>> m_levels; // [0]: per chunk; above: per group of kFan below
    std::vector<uint32_t> m_first;
};

FreeIndex gIndex;

void RecomputeChunk(uint32_t chunk) {
    uint32_t largest = 0;
    for (uint32_t f = gIndex.First(chunk); f && FreeIndex::ChunkOf(f) == chunk; f = Hdr(f)->next)
        largest = std::max(largest, Hdr(f)->size);
    gIndex.Set(chunk, largest);
}

void ListRemove(uint32_t body) {
    BlockHeader* h = Hdr(body);
    if (h->prev)
        Hdr(h->prev)->next = h->next;
    else
        gFirstFree = h->next;
    if (h->next)
        Hdr(h->next)->prev = h->prev;
    else
        gLastFree = h->prev;
    uint32_t chunk = FreeIndex::ChunkOf(body);
    if (gIndex.First(chunk) == body)
        gIndex.SetFirst(chunk, h->next && FreeIndex::ChunkOf(h->next) == chunk ? h->next : 0);
    if (h->size >= gIndex.LargestIn(chunk)) RecomputeChunk(chunk); // else a larger one stays there
}

// Links `body` (its size already set) after `pred`, or at the head when pred is 0.
void ListInsertAfter(uint32_t pred, uint32_t body) {
    BlockHeader* h = Hdr(body);
    h->prev = pred;
    h->next = pred ? Hdr(pred)->next : gFirstFree;
    if (pred)
        Hdr(pred)->next = body;
    else
        gFirstFree = body;
    if (h->next)
        Hdr(h->next)->prev = body;
    else
        gLastFree = body;
    uint32_t chunk = FreeIndex::ChunkOf(body);
    uint32_t first = gIndex.First(chunk);
    if (!first || body < first) gIndex.SetFirst(chunk, body);
    gIndex.Raise(chunk, h->size);
}

// The free block with the lowest address above `body`, or 0.
uint32_t Successor(uint32_t body) {
    uint32_t chunk = FreeIndex::ChunkOf(body);
    uint32_t f = gIndex.First(chunk);
    if (!f) {
        int64_t next = gIndex.FindFrom(chunk + 1, 1);
        return next < 0 ? 0 : gIndex.First(static_cast<uint32_t>(next));
    }
    while (f && f < body) f = Hdr(f)->next;
    return f;
}

void* TakeFirstFit(uint32_t b) {
    if (!gFirstFree) return nullptr;
    // Most requests fit in the lowest chunk that has free space at all; only the others search the tree.
    int64_t chunk = gIndex.FindFrom(FreeIndex::ChunkOf(gFirstFree), b);
    if (chunk < 0) return nullptr;
    uint32_t f = gIndex.First(static_cast<uint32_t>(chunk));
    while (Hdr(f)->size < b) f = Hdr(f)->next;
    uint32_t size = Hdr(f)->size;
    if (size - b > kMaxSpare) {
        uint32_t pred = Hdr(f)->prev;
        ListRemove(f);
        uint32_t rest = f + b + kHeaderBytes;
        Hdr(rest)->size = size - b - kHeaderBytes;
        Hdr(f)->size = b;
        ListInsertAfter(pred, rest);
    } else {
        ListRemove(f);
    }
    return gHeapBase + f;
}

void* Carve(uint32_t b) {
    if (uint64_t(gHeapTop) + kHeaderBytes + b > gLockSize) return nullptr;
    uint32_t body = gHeapTop + kHeaderBytes;
    Hdr(body)->size = b;
    gHeapTop = body + b;
    std::memset(gHeapBase + body, kCarveFill, b);
    return gHeapBase + body;
}

void* Overflow(uint32_t n, uint32_t b) {
    auto* block = static_cast<CHeapBlock*>(std::malloc(sizeof(CHeapBlock) + b));
    if (!block) {
        DebugPrint("No more heap memory for alloc %d bytes\n", static_cast<int>(n));
        DebugPrint("Heap memory alloced: %d\n", static_cast<int>(gCHeapBytes));
        return nullptr;
    }
    block->size = b;
    block->prev = nullptr;
    block->next = gCHeapList;
    if (gCHeapList) gCHeapList->prev = block;
    gCHeapList = block;
    gCHeapBytes += b;
    return block + 1;
}

void ReleaseLocked(uint32_t body) {
    const uint32_t s = Hdr(body)->size;
    const uint32_t h = body - kHeaderBytes;
    if (body + s == gHeapTop) {
        gHeapTop = h;
        while (gLastFree && EndOf(gLastFree) == gHeapTop) {
            gHeapTop = gLastFree - kHeaderBytes;
            ListRemove(gLastFree);
        }
        return;
    }
    // The first free block ending at or above h: the one just below when it ends exactly at h (none
    // lower can reach h), else the one just above.
    const uint32_t succ = Successor(body);
    const uint32_t pred = succ ? Hdr(succ)->prev : gLastFree;
    if (pred && EndOf(pred) == h) {
        Hdr(pred)->size += kHeaderBytes + s;
        if (succ && EndOf(pred) == succ - kHeaderBytes) {
            Hdr(pred)->size += kHeaderBytes + Hdr(succ)->size;
            ListRemove(succ);
        }
        gIndex.Raise(FreeIndex::ChunkOf(pred), Hdr(pred)->size);
    } else if (succ && succ - kHeaderBytes == body + s) {
        Hdr(body)->size = s + kHeaderBytes + Hdr(succ)->size;
        ListRemove(succ);
        ListInsertAfter(pred, body);
    } else {
        ListInsertAfter(pred, body);
    }
}

// Overflow blocks go back to the C runtime by their header; anything else the heap never headed.
void ReleaseOutside(void* p) {
    for (CHeapBlock* c = gCHeapList; c; c = c->next) {
        if (static_cast<void*>(c + 1) != p) continue;
        if (c->prev)
            c->prev->next = c->next;
        else
            gCHeapList = c->next;
        if (c->next) c->next->prev = c->prev;
        gCHeapBytes -= c->size;
        std::free(c);
        return;
    }
    std::free(p);
}

void Attach(void* block, uint32_t bytes, bool fromDriver) {
    uintptr_t address = reinterpret_cast<uintptr_t>(block);
    uintptr_t base = (address + 3) & ~uintptr_t(3);
    gOrigAllocLoc = address;
    gHeapBase = reinterpret_cast<char*>(base);
    gLockSize = bytes >= base - address ? static_cast<uint32_t>(address + bytes - base) : 0;
    gHeapTop = 0;
    gFirstFree = gLastFree = 0;
    gIndex.Reset(gLockSize);
    gBlockFromDriver = fromDriver;
    gHeapMode.store(kLocked, std::memory_order_release);
}

} // namespace

void* GameAlloc(uint32_t n) {
    if (n == 0 || n > kLargestRequest) return nullptr;
    if (gHeapMode.load(std::memory_order_acquire) != kLocked) return std::malloc(n);
    std::lock_guard<std::mutex> guard(gHeapLock);
    if (gHeapMode.load(std::memory_order_relaxed) != kLocked) return std::malloc(n);
    const uint32_t b = (n + 3) & ~uint32_t(3);
    if (void* p = TakeFirstFit(b)) return p;
    if (void* p = Carve(b)) return p;
    return Overflow(n, b);
}

void GameFree(void* p) {
    if (!p) return;
    if (gHeapMode.load(std::memory_order_acquire) == kCHeapOnly) {
        std::free(p);
        return;
    }
    std::lock_guard<std::mutex> guard(gHeapLock);
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    if (gHeapMode.load(std::memory_order_relaxed) == kLocked) {
        const uintptr_t base = reinterpret_cast<uintptr_t>(gHeapBase);
        if (a >= base && a < base + gLockSize) {
            // Above the top nothing is handed out; giving such an address to the C runtime would
            // corrupt it, so a stray release there is dropped.
            if (a < base + gHeapTop) ReleaseLocked(static_cast<uint32_t>(a - base));
            return;
        }
    } else if (a >= gOldAreaBegin && a < gOldAreaEnd) {
        return; // the locked block is gone; its blocks died with it
    }
    ReleaseOutside(p);
}

void InitGameHeap(uint32_t bytes) {
    std::lock_guard<std::mutex> guard(gHeapLock);
    if (gLockSize != 0) AssertionFailed("gLockSize == 0");
    uint32_t probed = BrastelRAMProbe(bytes, nullptr);
    DebugPrint("Minimized size : %d\n", static_cast<int>(probed));
    if (probed < bytes) {
        DebugPrint("Locked bytes   : %d\n", 0);
        gOrigAllocLoc = kNoLockedBlock;
        return;
    }
    DebugPrint("Locked bytes   : %d\n", static_cast<int>(bytes));
    uint32_t size = 0;
    int32_t error = 0;
    void* block = BrastelRAMAlloc(bytes, &size, &error, 1);
    if (!block) {
        gOrigAllocLoc = kNoLockedBlock;
        return;
    }
    Attach(block, size, true);
}

void InitGameHeapOnBlock(void* block, uint32_t bytes) {
    std::lock_guard<std::mutex> guard(gHeapLock);
    if (gLockSize != 0) AssertionFailed("gLockSize == 0");
    Attach(block, bytes, false);
}

void ShutdownGameHeap() {
    std::lock_guard<std::mutex> guard(gHeapLock);
    if (gHeapMode.load(std::memory_order_relaxed) != kLocked) return;
    if (gBlockFromDriver && !BrastelRAMFree(reinterpret_cast<void*>(gOrigAllocLoc)))
        AssertionFailed("BrastelRAMFree(gOrigAllocLoc)");
    gOldAreaBegin = reinterpret_cast<uintptr_t>(gHeapBase);
    gOldAreaEnd = gOldAreaBegin + gLockSize;
    gOrigAllocLoc = 0;
    gHeapBase = nullptr;
    gHeapTop = 0;
    gLockSize = 0;
    gFirstFree = gLastFree = 0;
    gIndex.Release();
    gHeapMode.store(kShutDown, std::memory_order_release);
}

void* GameAllocObject(std::size_t bytes) noexcept {
    if (bytes > kLargestRequest - 8) return nullptr;
    char* p = static_cast<char*>(GameAlloc(static_cast<uint32_t>(bytes + 8)));
    if (!p) return nullptr;
    // The body is at least 4-aligned; step to the next 8-aligned address that leaves room for the step.
    uint32_t step = (reinterpret_cast<uintptr_t>(p) & 7) ? 4 : 8;
    std::memcpy(p + step - 4, &step, 4);
    return p + step;
}

void GameFreeObject(void* p) noexcept {
    if (!p) return;
    char* q = static_cast<char*>(p);
    uint32_t step;
    std::memcpy(&step, q - 4, 4);
    GameFree(q - step);
}

GameHeapSnapshot InspectGameHeap() {
    std::lock_guard<std::mutex> guard(gHeapLock);
    GameHeapSnapshot s;
    for (CHeapBlock* c = gCHeapList; c; c = c->next) ++s.cHeapBlocks;
    s.cHeapBytes = gCHeapBytes;
    if (gHeapMode.load(std::memory_order_relaxed) != kLocked) return s;
    s.locked = true;
    s.base = reinterpret_cast<uintptr_t>(gHeapBase);
    s.lockSize = gLockSize;
    s.top = gHeapTop;
    for (uint32_t f = gFirstFree; f; f = Hdr(f)->next) s.freeList.push_back(f);
    std::vector<uint32_t> sorted = s.freeList;
    std::sort(sorted.begin(), sorted.end());
    for (uint32_t at = 0; at + kHeaderBytes <= gHeapTop;) {
        uint32_t body = at + kHeaderBytes;
        uint32_t size = Hdr(body)->size;
        bool isFree = std::binary_search(sorted.begin(), sorted.end(), body);
        s.blocks.push_back({body, size, isFree});
        if (uint64_t(body) + size > gHeapTop) break; // a broken tiling shows as a last block past the top
        at = body + size;
    }
    return s;
}
