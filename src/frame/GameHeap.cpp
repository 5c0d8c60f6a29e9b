#include "frame/GameHeap.h"

#include <cstdlib>

// Placeholder until the locked heap is in: everything goes to the C heap.
void* GameAlloc(uint32_t bytes) { return bytes ? std::malloc(bytes) : nullptr; }
void GameFree(void* p) { std::free(p); }
void InitGameHeap(uint32_t) {}
void ShutdownGameHeap() {}
