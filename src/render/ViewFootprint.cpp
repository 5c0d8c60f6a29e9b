#include "render/ViewFootprint.h"

int32_t SideOfLine(const float* a, const float* b, const float* c) {
    return (a[2] - b[2]) * (c[0] - b[0]) - (a[0] - b[0]) * (c[2] - b[2]) > 0 ? 1 : 0;
}

// Five side tests give a mask of the edges on the outline: the far rectangle's side facing the eye
// and the eye's edges that turn the outline's corners.
int32_t FootprintSides(const ViewPyramid& pyramid, FootprintSide* sides) {
    const float* p[5] = {pyramid.eye, pyramid.corners[0], pyramid.corners[1], pyramid.corners[2],
                         pyramid.corners[3]};
    uint32_t mask = SideOfLine(p[2], p[1], p[4]) ? 0xF0 : 0;
    if (SideOfLine(p[2], p[0], p[1])) mask ^= 0x13;
    if (SideOfLine(p[4], p[0], p[3])) mask ^= 0x4C;
    if (SideOfLine(p[1], p[0], p[4])) mask ^= 0x89;
    if (SideOfLine(p[3], p[0], p[2])) mask ^= 0x26;
    const struct {
        uint32_t bit;
        int32_t a, b;
    } pairs[kMostFootprintSides] = {{0x80, 4, 1}, {0x10, 1, 2}, {0x20, 2, 3}, {0x40, 4, 3},
                                    {0x01, 1, 0}, {0x02, 2, 0}, {0x04, 3, 0}, {0x08, 4, 0}};
    int32_t n = 0;
    for (const auto& pair : pairs)
        if (mask & pair.bit) sides[n++] = FootprintSide{p[pair.a], p[pair.b]};
    return n;
}
