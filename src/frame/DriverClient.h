#pragma once
#include <cstdint>

// Our side of the memory-locking driver: fixed, locked pages for the game heap and for the program's
// own image. Every failure is a return code; the callers fall back to ordinary memory.

// Results of opening the driver.
enum DriverOpenResult : int32_t {
    kDriverOpen = 0,
    kDriverMissing = 1,
    kDriverNotIdentified = 2, // also: the driver failed a request
    kDriverNoPages = 3,
};

// Flags of BrastelRAMAlloc.
constexpr uint32_t kAllocNoFallback = 1;
// Pages always left to the system.
constexpr uint32_t kPagesKeptBack = 1221;

int32_t BrastelRAMOpen();

// How many bytes could be locked now, up to `bytes`; 0 when the driver is missing or short of memory.
uint32_t BrastelRAMProbe(uint32_t bytes, int32_t* errorOut);

// A block of at least `bytes` bytes, locked when the driver gave it, or null. Flags bit 0: never
// fall back to ordinary memory.
void* BrastelRAMAlloc(uint32_t bytes, uint32_t* sizeOut, int32_t* errorOut, uint32_t flags);

// 1 when the driver freed the block, else 0 (a fallback block is freed all the same).
int32_t BrastelRAMFree(void* address);

// Locks the pages of the region that holds the address, from its allocation base to its end.
int32_t BrastelRAMRegionLock(const void* address);

// Closes the driver and forgets the fallback blocks' list (for tests that change the driver).
void CloseBrastelRAM();
