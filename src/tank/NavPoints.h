#pragma once
#include <cstdint>

// The five navigation points as the overhead map keeps them: x stored mirrored (131072 - x), then
// z; an empty point is -1.0, -1.0.
constexpr int32_t kNavPointCount = 5;
extern float gNavPoints[kNavPointCount][2];
void ClearNavPoints();
