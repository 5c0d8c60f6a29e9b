/*
 * Holds one process-wide pointer position and its bounds, and runs each change of either through
 * Clamp, so a position left outside by a new clip rectangle is pulled in at once.
 */
#include "platform/input/VirtualCursor.h"

#include <algorithm>

namespace plat {
namespace VirtualCursor {

namespace {
int32_t gX = 320, gY = 240;
int32_t gLeft = 0, gTop = 0, gRight = 640, gBottom = 480;
bool gShown = true;

// The inner max keeps the upper bound from falling below the lower, which std::clamp requires:
// with left and right both 100, x is pinned to 100.
void Clamp() {
    gX = std::clamp(gX, gLeft, std::max(gLeft, gRight - 1));
    gY = std::clamp(gY, gTop, std::max(gTop, gBottom - 1));
}
} // namespace

void Get(int32_t* x, int32_t* y) {
    if (x) *x = gX;
    if (y) *y = gY;
}

void Set(int32_t x, int32_t y) {
    gX = x;
    gY = y;
    Clamp();
}

void MoveBy(int32_t dx, int32_t dy) {
    Set(gX + dx, gY + dy);
}

void Clip(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    gLeft = left;
    gTop = top;
    gRight = right;
    gBottom = bottom;
    Clamp();
}

void Unclip() {
    Clip(0, 0, 640, 480);
}
void SetShown(bool shown) {
    gShown = shown;
}
bool IsShown() {
    return gShown;
}

} // namespace VirtualCursor
} // namespace plat
