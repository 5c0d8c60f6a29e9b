#include <cstdio>

#include "frontend/GalaxyMap.h"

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
