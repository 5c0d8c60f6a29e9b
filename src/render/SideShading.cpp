/*
 * Fills one static block of 256-entry colour tables, ordered by set, light level and palette
 * index, and hands out byte offsets into it, so that a drawable needs only an offset to select its
 * colours.
 */
#include "render/SideShading.h"

#include "frame/Palettes.h"

const uint8_t kNeutralColours[4] = {10, 15, 10, 15};

namespace {

constexpr int32_t kNeutralSet = kShadingSides;

uint8_t gBlock[kShadingSets][kShadingLevels][256];

// A set's tables from its record (null: plain tables).
void BuildSet(int32_t set, const uint8_t* colours) {
    uint8_t own[256];
    for (int32_t i = 0; i < 256; ++i) own[i] = static_cast<uint8_t>(i);
    if (colours) {
        own[kSideColourIndexA] = colours[2];
        own[kSideColourIndexB] = colours[3];
    }
    // The side's colours are already in place here, so entries 251 and 252 shift along the ramps
    // of those colours.
    for (int32_t level = 0; level < kShadingLevels; ++level)
        for (int32_t i = 0; i < 256; ++i) gBlock[set][level][i] = RampShift(-level, own[i]);
}

} // namespace

void BuildSideShading(const uint8_t (*sideColours)[4], int32_t sides) {
    for (int32_t s = 0; s < kShadingSides; ++s)
        BuildSet(s, sideColours && s < sides ? sideColours[s] : nullptr);
    BuildSet(kNeutralSet, kNeutralColours);
}

const uint8_t* SideShadingBlock() {
    return &gBlock[0][0][0];
}

int32_t SideShadingOffset(int32_t side) {
    return side >= 0 && side < kShadingSides ? side * kShadingSideBytes : 0;
}

int32_t NeutralShadingOffset() {
    return kNeutralSet * kShadingSideBytes;
}
