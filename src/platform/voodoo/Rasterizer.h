#pragma once
// Turns triangles, lines and points into spans for the pixel loop.
//
// Triangles: vertices go to a 1/16-pixel grid; a pixel is drawn when its centre lies inside, with the
// top-left rule for centres exactly on an edge (left and top edges in, right and bottom edges out), so
// two triangles sharing an edge draw each pixel along it once. Colours, alpha and 1/w are iterated
// linearly in screen space; s/w and t/w too, divided per pixel by the iterated 1/w.
// Lines: a half-open walk along the major axis, the end pixel excluded. Points: the pixel that holds
// the vertex.
//
// Each routine draws only the rows in [rowLo, rowHi): threads drawing the same calls in separate bands
// of rows give the pixels one thread gives, since a row's pixels do not depend on the rows drawn.

#include "platform/voodoo/RasterState.h"
#include "platform/voodoo/VoodooTypes.h"

namespace plat {

constexpr int kAllRows = 1 << 30;

void RasterTriangle(const RasterState& st, TriFn loop, const VVertex& a, const VVertex& b, const VVertex& c,
                    int rowLo = 0, int rowHi = kAllRows);
void RasterLine(const RasterState& st, SpanFn span, const VVertex& a, const VVertex& b, int rowLo = 0,
                int rowHi = kAllRows);
void RasterPoint(const RasterState& st, SpanFn span, const VVertex& v, int rowLo = 0, int rowHi = kAllRows);

} // namespace plat
