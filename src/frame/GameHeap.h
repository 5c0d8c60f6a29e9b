#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

// The game's own allocator. Every class and buffer of the game takes its memory here.
//
// With the locked block from the driver, requests are served first fit from that block (12-byte
// header, bodies in steps of 4 bytes and 4-aligned); what does not fit goes to the C heap. Without the
// block every call is a plain C-heap call. Safe to call from any thread (see GameHeap.cpp).
inline void* GameAlloc(uint32_t bytes);
inline void GameFree(void* p);
void InitGameHeap(uint32_t bytes);
void ShutdownGameHeap();

// Runs the heap in locked mode over a block the caller owns, as if the driver had handed it out.
// Shutting down afterwards does not give the block to the driver.
void InitGameHeapOnBlock(void* block, uint32_t bytes);

// Objects with 8-byte members (pointers, virtual tables, doubles) need 8-aligned storage, which the
// locked area's 4-byte steps do not promise. These take 8 bytes more and hand out an 8-aligned address.
void* GameAllocObject(std::size_t bytes) noexcept;
void GameFreeObject(void* p) noexcept;

// Put in a class body: the class and its subclasses allocate from the game heap, and `new` gives null
// when memory is out instead of throwing. Types aligned beyond 8 bytes must not use it.
#define GAME_HEAP_OPERATORS                                                                                  \
    static void* operator new(std::size_t bytes) noexcept {                                                  \
        return GameAllocObject(bytes);                                                                       \
    }                                                                                                        \
    static void* operator new[](std::size_t bytes) noexcept {                                                \
        return GameAllocObject(bytes);                                                                       \
    }                                                                                                        \
    static void operator delete(void* p) noexcept {                                                          \
        GameFreeObject(p);                                                                                   \
    }                                                                                                        \
    static void operator delete[](void* p) noexcept {                                                        \
        GameFreeObject(p);                                                                                   \
    }

// A picture of the locked area for checks and diagnostics. Offsets are body offsets from the base.
struct GameHeapBlock {
    uint32_t offset;
    uint32_t size;
    bool free;
};
struct GameHeapSnapshot {
    bool locked = false;
    uintptr_t base = 0;
    uint32_t lockSize = 0;
    uint32_t top = 0;                  // bytes from the base up to the heap top
    std::vector<uint32_t> freeList;    // in list order
    std::vector<GameHeapBlock> blocks; // tiling base..top in address order
    uint32_t cHeapBlocks = 0;          // overflow blocks taken from the C heap
    uint64_t cHeapBytes = 0;
};
GameHeapSnapshot InspectGameHeap();

// What the inline calls need of the heap's inside; not for callers.
namespace game_heap {
enum Mode : int { kCHeapOnly, kLocked, kShutDown };
extern std::atomic<int> gMode;
constexpr uint32_t kLargestRequest = 0x7FFFFF00; // beyond this the size sums could wrap
void* AllocLocked(uint32_t bytes);
void Release(void* p); // in locked mode and after the shutdown
} // namespace game_heap

// Without a locked block a call is a check and a call of the C runtime, made at the caller.
inline void* GameAlloc(uint32_t bytes) {
    if (bytes - 1 >= game_heap::kLargestRequest) return nullptr; // 0 wraps round to the largest value
    if (game_heap::gMode.load(std::memory_order_acquire) != game_heap::kLocked) return std::malloc(bytes);
    return game_heap::AllocLocked(bytes);
}

inline void GameFree(void* p) {
    if (!p) return;
    if (game_heap::gMode.load(std::memory_order_acquire) == game_heap::kCHeapOnly) return std::free(p);
    game_heap::Release(p);
}
