#include "frame/GameHeap.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "frame/DebugPrint.h"
#include "frame/DriverClient.h"

// Threads: the CD-audio thread and the MIDI refill allocate and release while the main thread runs.
// The locked area belongs to the thread that made it (the main thread) and is touched by no other, so
// it needs no lock: another thread's requests go to the C heap, and its releases wait in a short queue
// until the owner's next call (a block may be made on one thread and given back on another). Without a
// locked block every thread calls the C runtime directly, which locks for itself. The mode is an atomic
// that changes only at start-up and at exit.

namespace {

constexpr uint32_t kHeaderBytes = 12;
constexpr uint32_t kMaxSpare = 64; // a fitting block with more spare than this is split
constexpr uint8_t kCarveFill = 0xCD;
constexpr uintptr_t kNoLockedBlock = ~uintptr_t(0);
// A block in use has this in its next link, which no free block's link can hold; a release sees at once
// whether the block after it is free.
constexpr uint32_t kInUse = ~uint32_t(0);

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

using game_heap::gMode;
using game_heap::kCHeapOnly;
using game_heap::kLargestRequest;
using game_heap::kLocked;
using game_heap::kShutDown;

// The owner is told apart by the address of a per-thread byte.
__attribute__((tls_model("initial-exec"))) thread_local char tThreadMark;
std::atomic<const char*> gOwner{nullptr};

// Releases made on other threads while the area exists, for the owner to carry out.
std::mutex gPendingLock;
std::vector<void*> gPending;
std::atomic<bool> gHasPending{false};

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

inline bool IsOwner() {
    return gOwner.load(std::memory_order_relaxed) == &tThreadMark;
}

// Index of the free list so that first fit and the search for a released block's place need not walk
// the whole list: the area is cut into chunks; for each chunk we keep the first free block whose body
// lies in it and, in a max tree of fan 16, a bound on the largest free body there. The lowest chunk
// holding a large enough block, walked in list order, gives exactly the first fit in address order.
//
// The bound is never below the true largest body, and is 0 exactly when the chunk has no free block.
// Taking a chunk's largest block leaves the bound high; a search misled by it walks that chunk, finds
// nothing, puts the bound right and searches again. That keeps releases and takes of the largest block
// from walking the chunk each time, and each stale bound costs at most one such walk.
//
// A group of 16 maxima is one cache line and is tested in one go (four vector compares and a mask), so
// a search costs a few masks per level instead of a loop. Maxima are kept below 2^31 (requests never
// reach that) so that signed vector compares do.
class FreeIndex {
public:
    static constexpr uint32_t kChunkShift = 12;

    void Reset(uint32_t areaBytes) {
        uint32_t count = (areaBytes >> kChunkShift) + 1;
        m_levelCount = 0;
        size_t total = 0;
        size_t sizes[kMaxLevels];
        for (;;) {
            uint32_t padded = (count + kFan - 1) / kFan * kFan;
            sizes[m_levelCount++] = padded;
            total += padded;
            if (count <= kFan) break;
            count = (count + kFan - 1) / kFan;
        }
        m_maxima.reset(new Group[total / kFan]());
        size_t at = 0;
        for (size_t l = 0; l < m_levelCount; ++l) {
            m_level[l] = m_maxima[at / kFan].v;
            m_levelSize[l] = sizes[l];
            at += sizes[l];
        }
        m_first.assign(sizes[0], 0);
    }
    void Release() {
        m_maxima.reset();
        std::vector<uint32_t>().swap(m_first);
        m_levelCount = 0;
    }
    static uint32_t ChunkOf(uint32_t body) { return body >> kChunkShift; }
    uint32_t First(uint32_t chunk) const { return m_first[chunk]; }
    void SetFirst(uint32_t chunk, uint32_t body) { m_first[chunk] = body; }
    static uint32_t Clamp(uint32_t size) { return size < kClamp ? size : kClamp; }

    void Raise(uint32_t chunk, uint32_t size) {
        size = Clamp(size);
        for (size_t l = 0; l < m_levelCount; ++l) {
            if (m_level[l][chunk] >= size) return;
            m_level[l][chunk] = size;
            chunk >>= kFanShift;
        }
    }
    void Set(uint32_t chunk, uint32_t size) {
        uint32_t fresh = Clamp(size);
        uint32_t* entry = &m_level[0][chunk];
        uint32_t old = *entry;
        if (old == fresh) return;
        *entry = fresh;
        for (size_t l = 1; l < m_levelCount; ++l) {
            uint32_t* parent = &m_level[l][chunk >> kFanShift];
            uint32_t v;
            if (fresh >= *parent)
                v = fresh;
            else if (old < *parent)
                return; // another entry of the group holds the maximum
            else
                v = GroupMax(&m_level[l - 1][chunk & ~(kFan - 1)]);
            if (v == *parent) return;
            old = *parent;
            *parent = fresh = v;
            chunk >>= kFanShift;
        }
    }
    // Lowest chunk at or after `from` whose largest free body is at least `size` (>= 1); -1 when none.
    int64_t FindFrom(uint32_t from, uint32_t size) const {
        size_t l = 0;
        uint32_t i = from;
        // Climb: look at the rest of each group, then at the rest of the parent's group.
        uint32_t mask;
        for (;; ++l) {
            if (i >= m_levelSize[l]) return -1;
            mask = FitMask(&m_level[l][i & ~(kFan - 1)], size) & (~0u << (i & (kFan - 1)));
            if (mask) break;
            if (l + 1 == m_levelCount) return -1;
            i = (i >> kFanShift) + 1; // the next group's entry one level up
        }
        i = (i & ~(kFan - 1)) + static_cast<uint32_t>(__builtin_ctz(mask));
        // Descend along the leftmost fitting child.
        while (l > 0) {
            --l;
            i <<= kFanShift;
            i += static_cast<uint32_t>(__builtin_ctz(FitMask(&m_level[l][i], size)));
        }
        return i;
    }

private:
    static constexpr uint32_t kFanShift = 4;
    static constexpr uint32_t kFan = 1u << kFanShift;
    static constexpr uint32_t kMaxLevels = 8;
    static constexpr uint32_t kClamp = 0x7FFFFFFF;
    struct alignas(64) Group {
        uint32_t v[kFan];
    };

    // Bit k set when group[k] >= size.
    static uint32_t FitMask(const uint32_t* group, uint32_t size) {
#if defined(__SSE2__)
        const __m128i key = _mm_set1_epi32(static_cast<int>(size - 1));
        const __m128i* g = reinterpret_cast<const __m128i*>(group);
        __m128i a = _mm_cmpgt_epi32(_mm_load_si128(g), key);
        __m128i b = _mm_cmpgt_epi32(_mm_load_si128(g + 1), key);
        __m128i c = _mm_cmpgt_epi32(_mm_load_si128(g + 2), key);
        __m128i d = _mm_cmpgt_epi32(_mm_load_si128(g + 3), key);
        return static_cast<uint32_t>(
            _mm_movemask_epi8(_mm_packs_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d))));
#else
        uint32_t mask = 0;
        for (uint32_t k = 0; k < kFan; ++k) mask |= uint32_t(group[k] >= size) << k;
        return mask;
#endif
    }
    static uint32_t GroupMax(const uint32_t* group) {
#if defined(__SSE2__)
        auto max = [](__m128i x, __m128i y) {
            __m128i gt = _mm_cmpgt_epi32(x, y);
            return _mm_or_si128(_mm_and_si128(gt, x), _mm_andnot_si128(gt, y));
        };
        const __m128i* g = reinterpret_cast<const __m128i*>(group);
        __m128i m = max(max(_mm_load_si128(g), _mm_load_si128(g + 1)),
                        max(_mm_load_si128(g + 2), _mm_load_si128(g + 3)));
        m = max(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2)));
        m = max(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
        return static_cast<uint32_t>(_mm_cvtsi128_si32(m));
#else
        return *std::max_element(group, group + kFan);
#endif
    }

    std::unique_ptr<Group[]> m_maxima;  // all levels, each padded to whole groups
    uint32_t* m_level[kMaxLevels] = {}; // [0]: per chunk; above: per group of kFan below
    // Not uint32_t: these must not look as if every header or maximum store could change them.
    size_t m_levelSize[kMaxLevels] = {};
    size_t m_levelCount = 0;
    std::vector<uint32_t> m_first;
};

FreeIndex gIndex;

// One bit per chunk that holds a free block, in levels of 64, to find the next such chunk in a few
// word tests when a released block has no free neighbour in its own chunk.
class ChunkBits {
public:
    void Reset(uint32_t count) {
        m_levelCount = 0;
        do {
            count = (count + 63) / 64;
            m_words[m_levelCount++].assign(count, 0);
        } while (count > 1);
    }
    void Release() {
        for (auto& words : m_words) std::vector<uint64_t>().swap(words);
        m_levelCount = 0;
    }
    void Set(uint32_t i) {
        for (size_t l = 0; l < m_levelCount; ++l, i >>= 6) {
            uint64_t& w = m_words[l][i >> 6];
            const bool wasEmpty = w == 0;
            w |= uint64_t(1) << (i & 63);
            if (!wasEmpty) return;
        }
    }
    void Clear(uint32_t i) {
        for (size_t l = 0; l < m_levelCount; ++l, i >>= 6) {
            uint64_t& w = m_words[l][i >> 6];
            w &= ~(uint64_t(1) << (i & 63));
            if (w != 0) return;
        }
    }
    // Lowest set index at or after `from`; -1 when none.
    int64_t NextFrom(uint32_t from) const {
        size_t l = 0;
        uint32_t i = from;
        uint64_t w;
        for (;; ++l) {
            if ((i >> 6) >= m_words[l].size()) return -1;
            w = m_words[l][i >> 6] & (~uint64_t(0) << (i & 63));
            if (w) break;
            if (l + 1 == m_levelCount) return -1;
            i = (i >> 6) + 1;
        }
        i = (i & ~63u) + static_cast<uint32_t>(__builtin_ctzll(w));
        while (l > 0) {
            --l;
            i = (i << 6) + static_cast<uint32_t>(__builtin_ctzll(m_words[l][i]));
        }
        return i;
    }

private:
    static constexpr uint32_t kMaxLevels = 6;
    std::vector<uint64_t> m_words[kMaxLevels];
    size_t m_levelCount = 0;
};

ChunkBits gOccupied;

// Takes `body` out of its chunk's bookkeeping; `next` is its list successor. The chunk's bound stays as
// it is unless the chunk empties.
inline void LeaveChunk(uint32_t body, uint32_t next) {
    const uint32_t chunk = FreeIndex::ChunkOf(body);
    if (gIndex.First(chunk) != body) return;
    if (next && FreeIndex::ChunkOf(next) == chunk) {
        gIndex.SetFirst(chunk, next);
    } else {
        gIndex.SetFirst(chunk, 0);
        gOccupied.Clear(chunk);
        gIndex.Set(chunk, 0); // an empty chunk reads 0, so searches never stop there
    }
}

inline void EnterChunk(uint32_t body, uint32_t size) {
    const uint32_t chunk = FreeIndex::ChunkOf(body);
    const uint32_t first = gIndex.First(chunk);
    if (!first) {
        gIndex.SetFirst(chunk, body);
        gOccupied.Set(chunk);
    } else if (body < first) {
        gIndex.SetFirst(chunk, body);
    }
    gIndex.Raise(chunk, size);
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
    LeaveChunk(body, h->next);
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
    EnterChunk(body, h->size);
}

// `fresh` (its size already set) takes the list place of `old`, which has no free block between them.
void ListReplace(uint32_t old, uint32_t fresh) {
    const BlockHeader* o = Hdr(old);
    BlockHeader* h = Hdr(fresh);
    const uint32_t prev = o->prev, next = o->next;
    h->prev = prev;
    h->next = next;
    if (prev)
        Hdr(prev)->next = fresh;
    else
        gFirstFree = fresh;
    if (next)
        Hdr(next)->prev = fresh;
    else
        gLastFree = fresh;
    const uint32_t chunk = FreeIndex::ChunkOf(old);
    if (FreeIndex::ChunkOf(fresh) == chunk) {
        if (gIndex.First(chunk) == old) gIndex.SetFirst(chunk, fresh);
        gIndex.Raise(chunk, h->size);
    } else {
        LeaveChunk(old, next);
        EnterChunk(fresh, h->size);
    }
}

// The free block with the lowest address above `body`, or 0.
inline uint32_t Successor(uint32_t body) {
    const uint32_t chunk = FreeIndex::ChunkOf(body);
    uint32_t f = gIndex.First(chunk);
    if (!f) {
        int64_t next = gOccupied.NextFrom(chunk + 1);
        return next < 0 ? 0 : gIndex.First(static_cast<uint32_t>(next));
    }
    while (f && f < body) f = Hdr(f)->next;
    return f;
}

inline void* TakeFirstFit(uint32_t b) {
    if (!gFirstFree) return nullptr;
    // Most requests fit in the lowest chunk that has free space at all; only the others climb the tree.
    uint32_t f = gFirstFree;
    uint32_t from = FreeIndex::ChunkOf(f);
    while (Hdr(f)->size < b) {
        // The lowest free block is too small: ask the index which chunk holds the first fit.
        const int64_t found = gIndex.FindFrom(from, b);
        if (found < 0) return nullptr;
        const uint32_t chunk = static_cast<uint32_t>(found);
        uint32_t largest = 0;
        for (f = gIndex.First(chunk); f && FreeIndex::ChunkOf(f) == chunk; f = Hdr(f)->next) {
            const uint32_t size = Hdr(f)->size;
            if (size >= b) break;
            largest = std::max(largest, size);
        }
        if (f && FreeIndex::ChunkOf(f) == chunk) break;
        gIndex.Set(chunk, largest); // the chunk's bound was stale; now exact, and below b
        f = gFirstFree;
        from = chunk + 1; // every chunk up to this one is known not to fit
    }
    const uint32_t size = Hdr(f)->size;
    if (size - b > kMaxSpare) {
        const uint32_t rest = f + b + kHeaderBytes;
        Hdr(rest)->size = size - b - kHeaderBytes;
        ListReplace(f, rest);
        Hdr(f)->size = b;
    } else {
        ListRemove(f);
    }
    Hdr(f)->next = kInUse;
    return gHeapBase + f;
}

inline void* Carve(uint32_t b) {
    if (uint64_t(gHeapTop) + kHeaderBytes + b > gLockSize) return nullptr;
    uint32_t body = gHeapTop + kHeaderBytes;
    Hdr(body)->size = b;
    Hdr(body)->next = kInUse;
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

inline void ReleaseLocked(uint32_t body) {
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
    const uint32_t after = body + s + kHeaderBytes; // below the top, so a block starts there
    const uint32_t succ = Hdr(after)->next != kInUse ? after : Successor(body);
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
        ListReplace(succ, body);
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

// The owner's release in locked mode.
void ReleaseOwned(void* p) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(gHeapBase);
    if (a < gLockSize) {
        // Above the top nothing is handed out; giving such an address to the C runtime would corrupt
        // it, so a stray release there is dropped.
        if (a < gHeapTop) ReleaseLocked(static_cast<uint32_t>(a));
        return;
    }
    ReleaseOutside(p);
}

__attribute__((noinline)) void TakePendingReleases() {
    std::vector<void*> pending;
    {
        std::lock_guard<std::mutex> guard(gPendingLock);
        pending.swap(gPending);
        gHasPending.store(false, std::memory_order_relaxed);
    }
    for (void* p : pending) ReleaseOwned(p);
}

inline void CatchUp() {
    if (gHasPending.load(std::memory_order_relaxed)) TakePendingReleases();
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
    gOccupied.Reset((gLockSize >> FreeIndex::kChunkShift) + 1);
    gBlockFromDriver = fromDriver;
    gOwner.store(&tThreadMark, std::memory_order_relaxed);
    gMode.store(kLocked, std::memory_order_release);
}

void FreeLocked(void* p) {
    if (!IsOwner()) {
        std::lock_guard<std::mutex> guard(gPendingLock);
        gPending.push_back(p);
        gHasPending.store(true, std::memory_order_release);
        return;
    }
    CatchUp();
    ReleaseOwned(p);
}

void FreeAfterShutdown(void* p) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    if (a >= gOldAreaBegin && a < gOldAreaEnd) return; // the locked block is gone; its blocks died with it
    // Overflow blocks made before the shutdown still carry their header, and any thread may give one
    // back now, so the list is walked under the queue's lock.
    std::lock_guard<std::mutex> guard(gPendingLock);
    ReleaseOutside(p);
}

} // namespace

std::atomic<int> game_heap::gMode{kCHeapOnly};

void* game_heap::AllocLocked(uint32_t n) {
    if (!IsOwner()) return std::malloc(n);
    CatchUp();
    const uint32_t b = (n + 3) & ~uint32_t(3);
    if (void* p = TakeFirstFit(b)) return p;
    if (void* p = Carve(b)) return p;
    return Overflow(n, b);
}

void game_heap::Release(void* p) {
    if (gMode.load(std::memory_order_acquire) == kLocked)
        FreeLocked(p);
    else
        FreeAfterShutdown(p);
}

void InitGameHeap(uint32_t bytes) {
    if (gLockSize != 0) AssertionFailed("gLockSize == 0");
    uint32_t probed = BrastelRAMProbe(bytes, nullptr);
    DebugLog("Minimized size : %d\n", static_cast<int>(probed));
    if (probed < bytes) {
        DebugLog("Locked bytes   : %d\n", 0);
        gOrigAllocLoc = kNoLockedBlock;
        return;
    }
    DebugLog("Locked bytes   : %d\n", static_cast<int>(bytes));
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
    if (gLockSize != 0) AssertionFailed("gLockSize == 0");
    Attach(block, bytes, false);
}

void ShutdownGameHeap() {
    if (gMode.load(std::memory_order_relaxed) != kLocked) return;
    TakePendingReleases();
    if (gBlockFromDriver && !BrastelRAMFree(reinterpret_cast<void*>(gOrigAllocLoc)))
        AssertionFailed("BrastelRAMFree(gOrigAllocLoc)");
    gOldAreaBegin = reinterpret_cast<uintptr_t>(gHeapBase);
    gOldAreaEnd = gOldAreaBegin + gLockSize;
    gMode.store(kShutDown, std::memory_order_release);
    gOrigAllocLoc = 0;
    gHeapBase = nullptr;
    gHeapTop = 0;
    gLockSize = 0;
    gFirstFree = gLastFree = 0;
    gIndex.Release();
    gOccupied.Release();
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
    GameHeapSnapshot s;
    if (gMode.load(std::memory_order_relaxed) == kLocked && IsOwner()) CatchUp();
    for (CHeapBlock* c = gCHeapList; c; c = c->next) ++s.cHeapBlocks;
    s.cHeapBytes = gCHeapBytes;
    if (gMode.load(std::memory_order_relaxed) != kLocked) return s;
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
