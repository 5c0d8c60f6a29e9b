#include "render/Art.h"

#if PYXEN_BUILD
// Each light level has its own 256-entry shading table after the side's.
void Art::SetLight(int32_t level) {
    m_drawOffset = m_colourOffset + level * 256;
}
#else
void Art::SetLight(int32_t) {}
#endif
