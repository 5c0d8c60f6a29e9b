#pragma once
#include <cstdint>

// The shadow buffers and the shadow light direction.
int32_t InitShadow(); // 1, or 0 on failure
void FreeShadow();
