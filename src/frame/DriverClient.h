#pragma once
#include <cstdint>

// Our side of the memory-locking driver: fixed, locked pages for the game heap.
// Every failure is a return code; the callers fall back to ordinary memory.

// How many bytes could be locked now, up to `bytes`; 0 when the driver is missing or short of memory.
uint32_t BrastelRAMProbe(uint32_t bytes, int32_t* errorOut);

// A block of at least `bytes` locked bytes, or null. Flags bit 0: never fall back to ordinary memory.
void* BrastelRAMAlloc(uint32_t bytes, uint32_t* sizeOut, int32_t* errorOut, uint32_t flags);

// 1 when the driver freed the block, else 0.
int32_t BrastelRAMFree(void* address);
