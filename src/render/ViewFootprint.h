#pragma once
#include <algorithm>
#include <cstdint>

#include "render/ViewMatrix.h"

// The view's footprint on the ground, seen from above (x, z): the edges of the view pyramid that
// bound its outline. Both ground drawers make their own outline edges from them, the card's in cell
// rows and the software one in tile rows.

constexpr int32_t kMostFootprintSides = 8;

// One bounding edge of the pyramid by its two ends (x, y, z), each the eye or a far corner.
struct FootprintSide {
    const float* a;
    const float* b;
};

// The pyramid's edges that lie on the outline, in a fixed order: the far rectangle's four sides, then
// the four edges from the far corners to the eye. Returns how many (0..8).
int32_t FootprintSides(const ViewPyramid& pyramid, FootprintSide* sides);
// 1 when (a.z - b.z)(c.x - b.x) - (a.x - b.x)(c.z - b.z) > 0.
int32_t SideOfLine(const float* a, const float* b, const float* c);

// The outline edges made from the footprint's sides: make(edge, a, b) builds one and gives 1, or 0 for
// a side within one row, which is skipped. They come sorted by row(edge), their first row, equal rows
// in the sides' order. edges has room for kMostFootprintSides. Returns how many.
template <class Edge, class Make, class Row>
int32_t MakeFootprintOutline(Edge* edges, const ViewPyramid& pyramid, Make make, Row row) {
    FootprintSide sides[kMostFootprintSides];
    const int32_t count = FootprintSides(pyramid, sides);
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i) n += make(&edges[n], sides[i].a, sides[i].b);
    std::stable_sort(edges, edges + n, [&](const Edge& x, const Edge& y) { return row(x) < row(y); });
    return n;
}
