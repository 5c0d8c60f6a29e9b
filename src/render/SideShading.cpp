#include "render/SideShading.h"

#include "frame/Palettes.h"

namespace {

uint8_t gBlock[kShadingSides][kShadingLevels][256];

} // namespace

void BuildSideShading(const uint8_t (*sideColours)[4], int32_t sides) {
    for (int32_t s = 0; s < kShadingSides; ++s) {
        uint8_t own[256];
        for (int32_t i = 0; i < 256; ++i) own[i] = static_cast<uint8_t>(i);
        if (sideColours && s < sides) {
            own[kSideColourIndexA] = sideColours[s][2];
            own[kSideColourIndexB] = sideColours[s][3];
        }
        for (int32_t level = 0; level < kShadingLevels; ++level)
            for (int32_t i = 0; i < 256; ++i) gBlock[s][level][i] = RampShift(-level, own[i]);
    }
}

const uint8_t* SideShadingBlock() {
    return &gBlock[0][0][0];
}

int32_t SideShadingOffset(int32_t side) {
    return side >= 0 && side < kShadingSides ? side * kShadingSideBytes : 0;
}
