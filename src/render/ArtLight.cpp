#include <algorithm>

#include "render/Art.h"
#include "render/SideShading.h"

#if PYXEN_BUILD
// Each light level has its own 256-entry shading table after the side's.
void Art::SetLight(int32_t level) {
    m_drawOffset = m_colourOffset + std::clamp(level, 0, kShadingLevels - 1) * 256;
}

const uint8_t* Art::ShadeTable() const {
    const int32_t offset = std::clamp(m_drawOffset, 0, kShadingSets * kShadingSideBytes - 256);
    return SideShadingBlock() + offset;
}
#else
void Art::SetLight(int32_t) {}

const uint8_t* Art::ShadeTable() const {
    return m_drawColours;
}
#endif
