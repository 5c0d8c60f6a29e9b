#pragma once
#include <cstdint>

// The free lists of paths and path-node chunks.
int32_t InitPathPools(int32_t paths, int32_t pathNodes);
void FreePathPools();
