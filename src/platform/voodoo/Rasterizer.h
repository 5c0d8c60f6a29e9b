#pragma once
// Turns triangles, lines and points into spans for the pixel loop.
//
// Triangles: vertices go to a 1/16-pixel grid; a pixel is drawn when its centre lies inside, with the
// top-left rule for centres exactly on an edge (left and top edges in, right and bottom edges out), so
// two triangles sharing an edge draw each pixel along it once. Colours, alpha and 1/w are iterated
// linearly in screen space; s/w and t/w too, divided per pixel by the iterated 1/w.
// Lines: a half-open walk along the major axis, the end pixel excluded. Points: the pixel that holds
// the vertex.

#include "platform/voodoo/RasterState.h"
#include "platform/voodoo/VoodooTypes.h"

namespace plat {

void RasterTriangle(const RasterState& st, TriFn loop, const VVertex& a, const VVertex& b, const VVertex& c);
void RasterLine(const RasterState& st, SpanFn span, const VVertex& a, const VVertex& b);
void RasterPoint(const RasterState& st, SpanFn span, const VVertex& v);

} // namespace plat
