#include <cstdio>

#include "frontend/GalaxyMap.h"

namespace {
constexpr uint8_t kSeeThrough = 254;
// The earlier build draws a button's picture whole, with no see-through colour: its faces take the
// colour of the galaxy's dark well, which the map is painted in where the buttons stand.
constexpr uint8_t kGalaxyWell = 241;
} // namespace

uint8_t SystemButtonGround() {
    return PYXEN_BUILD ? kGalaxyWell : kSeeThrough;
}

// The earlier build draws every system from its own picture and marks the chosen one with a common
// highlight.
void SystemButtonPictureNames(int32_t picture, char names[3][64]) {
#if PYXEN_BUILD
    std::snprintf(names[0], 64, "media\\dibs\\campaign\\sys%d.bmp", static_cast<int>(picture));
    std::snprintf(names[1], 64, "media\\dibs\\campaign\\sys%d.bmp", static_cast<int>(picture));
    std::snprintf(names[2], 64, "media\\dibs\\campaign\\supersys.bmp");
#else
    std::snprintf(names[0], 64, "media\\dibs\\campaign\\ss%d.bmp", static_cast<int>(picture));
    std::snprintf(names[1], 64, "media\\dibs\\campaign\\ss%d.bmp", static_cast<int>(picture));
    std::snprintf(names[2], 64, "media\\dibs\\campaign\\ssb%d.bmp", static_cast<int>(picture));
#endif
}
