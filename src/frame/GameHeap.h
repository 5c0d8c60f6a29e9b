#pragma once
#include <cstddef>
#include <cstdint>

// The game's own allocator. Every class and buffer of the game takes its memory here.
void* GameAlloc(uint32_t bytes);
void GameFree(void* p);
void InitGameHeap(uint32_t bytes);
void ShutdownGameHeap();
