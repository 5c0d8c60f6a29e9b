#pragma once
#include <cstdint>

// The human start slots of the level: where each slot's Wraith starts and the heading it faces. The
// grid file fills them at mission start; a side revived at its start comes back there.
constexpr int32_t kHumanSlotCount = 4;
extern float gStartSlotPositions[kHumanSlotCount][3];
extern int16_t gStartSlotHeadings[kHumanSlotCount];
