#pragma once
#include <cstdint>

// The renderer's polygon and vertex pools and its rectangle list.
int32_t InitRenderPools(); // 1, or 0 when an allocation fails
void FreeRenderPools();
