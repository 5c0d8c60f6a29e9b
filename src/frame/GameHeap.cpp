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
// runs, so every step that touches the locked area's lists holds gHeapLock. Without a locked block the
// calls go straight to the C runtime, which has its own locking, and take no lock of ours: the mode is
// an atomic that changes only at start-up and at exit. Nothing in here calls back out while holding
// the lock except DebugPrint, which touches no heap state.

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
uint32_t gFreeSizeBound = 0; // no free block is larger; lets a hopeless search skip the walk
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

inline void NoteFreeSize(uint32_t size) {
    gFreeSizeBound = std::max(gFreeSizeBound, size);
}

void Unlink(uint32_t body) {
    BlockHeader* h = Hdr(body);
    if (h->prev)
        Hdr(h->prev)->next = h->next;
    else
        gFirstFree = h->next;
    if (h->next)
        Hdr(h->next)->prev = h->prev;
    else
        gLastFree = h->prev;
    if (!gFirstFree) gFreeSizeBound = 0;
}

// `body` takes the list position of `old`.
void Replace(uint32_t old, uint32_t body) {
    BlockHeader* o = Hdr(old);
    BlockHeader* h = Hdr(body);
    h->prev = o->prev;
    h->next = o->next;
    if (h->prev)
        Hdr(h->prev)->next = body;
    else
        gFirstFree = body;
    if (h->next)
        Hdr(h->next)->prev = body;
    else
        gLastFree = body;
}

void InsertBefore(uint32_t before, uint32_t body) {
    BlockHeader* h = Hdr(body);
    BlockHeader* b = Hdr(before);
    h->next = before;
    h->prev = b->prev;
    if (b->prev)
        Hdr(b->prev)->next = body;
    else
        gFirstFree = body;
    b->prev = body;
}

void Append(uint32_t body) {
    BlockHeader* h = Hdr(body);
    h->next = 0;
    h->prev = gLastFree;
    if (gLastFree)
        Hdr(gLastFree)->next = body;
    else
        gFirstFree = body;
    gLastFree = body;
}

void* TakeFirstFit(uint32_t b) {
    if (b > gFreeSizeBound) return nullptr;
    uint32_t largest = 0;
    for (uint32_t f = gFirstFree; f; f = Hdr(f)->next) {
        uint32_t size = Hdr(f)->size;
        if (size < b) {
            largest = std::max(largest, size);
            continue;
        }
        if (size - b > kMaxSpare) {
            uint32_t rest = f + b + kHeaderBytes;
            Hdr(rest)->size = size - b - kHeaderBytes;
            Replace(f, rest);
            Hdr(f)->size = b;
        } else {
            Unlink(f);
        }
        return gHeapBase + f;
    }
    gFreeSizeBound = largest;
    return nullptr;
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
            Unlink(gLastFree);
        }
        return;
    }
    if (!gFirstFree) {
        Hdr(body)->next = Hdr(body)->prev = 0;
        gFirstFree = gLastFree = body;
        NoteFreeSize(s);
        return;
    }
    uint32_t f = gFirstFree;
    while (f && EndOf(f) < h) f = Hdr(f)->next;
    if (!f) {
        Append(body);
        NoteFreeSize(s);
    } else if (f - kHeaderBytes == body + s) {
        Hdr(body)->size = s + kHeaderBytes + Hdr(f)->size;
        Replace(f, body);
        NoteFreeSize(Hdr(body)->size);
    } else if (EndOf(f) == h) {
        Hdr(f)->size += kHeaderBytes + s;
        uint32_t next = Hdr(f)->next;
        if (next && EndOf(f) == next - kHeaderBytes) {
            Hdr(f)->size += kHeaderBytes + Hdr(next)->size;
            Unlink(next);
        }
        NoteFreeSize(Hdr(f)->size);
    } else {
        InsertBefore(f, body);
        NoteFreeSize(s);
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
    gFreeSizeBound = 0;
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
    gFreeSizeBound = 0;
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
