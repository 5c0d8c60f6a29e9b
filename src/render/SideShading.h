#pragma once
#include <cstdint>

// The earlier build's model and sprite shading: for each side and each terrain light level a
// 256-entry table. Entries 251 and 252 take the side's own two colours; every colour of a ramp moves
// down its ramp by the level (darker where the ground is lit less). A drawable reads its table at its
// colour offset (Art).

constexpr int32_t kShadingLevels = 5; // light levels 0 to 4
constexpr int32_t kShadingSides = 6;
// After the sides' tables, one more set for the colours of no side (an unowned teleporter's pad).
constexpr int32_t kShadingSets = kShadingSides + 1;
constexpr int32_t kShadingSideBytes = kShadingLevels * 256;
constexpr uint8_t kSideColourIndexA = 251;
constexpr uint8_t kSideColourIndexB = 252;

// The colour record of no side.
extern const uint8_t kNeutralColours[4];

// The tables of every side from its four-colour record (the third and fourth colours are the side's
// own), and those of the neutral record; made at mission start once the palette is known. Sides past
// the count keep plain tables.
void BuildSideShading(const uint8_t (*sideColours)[4], int32_t sides);
// The whole block; offsets run from 0 to kShadingSets x kShadingSideBytes - 256.
const uint8_t* SideShadingBlock();
// Where a side's level-0 table starts in the block (0 for a side outside the table).
int32_t SideShadingOffset(int32_t side);
// Where the neutral record's level-0 table starts.
int32_t NeutralShadingOffset();
