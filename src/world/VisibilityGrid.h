#pragma once
#include <cstdint>

#include "render/WorldSize.h"

class BasicObject;

// Which human sides see each world square this tick. Index is z-major: (z >> 12) x 32 + (x >> 12);
// bit i is set when side i sees the square.
extern uint8_t gVisibilityGrid[kSquaresPerSide * kSquaresPerSide];

void RebuildVisibilityGrid();
int32_t IsSeenByAnyPlayer(const BasicObject* object, const BasicObject* second = nullptr);
int32_t GetVisibilityAt(const float* point);
int32_t IsSeenBySide(int32_t side, const BasicObject* object);
int32_t IsPointSeenBySide(int32_t side, const float* point);
int32_t VisibilityGridChecksum();
