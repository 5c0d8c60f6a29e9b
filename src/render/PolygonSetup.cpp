#include <cmath>
#include <cstddef>
#include <initializer_list>

#include "render/RasterMath.h"
#include "render/SpanState.h"

namespace {

// Corners are held this near the frame, so that every edge x fits the 16.16 form; the frame cuts the
// rest per span.
constexpr float kCornerLimit = 16000.0f;

float Held(float value) {
    return value < -kCornerLimit ? -kCornerLimit : (value > kCornerLimit ? kCornerLimit : value);
}

const TextureImage* TextureOf(const PolygonRecord& p) {
    return p.texture;
}

bool UsableTexture(const TextureImage* image) {
    return image && image->pixels && image->width > 0 && image->height > 0;
}

// Copies the corners; false when one is missing or not finite.
bool TakeCorners(const PolygonRecord& p) {
    if (!p.vertices || p.vertexCount < 2 || p.vertexCount > kMaxEdges) return false;
    for (int32_t i = 0; i < p.vertexCount; ++i) {
        const ScreenVertex* v = p.vertices[i];
        if (!v || !std::isfinite(v->x) || !std::isfinite(v->y)) return false;
        gSpan.vx[i] = Held(v->x);
        gSpan.vy[i] = Held(v->y);
    }
    gSpan.vertexCount = p.vertexCount;
    return true;
}

// One record per edge that crosses a scan line, in vertex order; the two edges that start on the
// first line are the left (the first of them) and the right (the last).
bool BuildEdgeTable() {
    gSpan.edgeCount = 0;
    gSpan.firstLine = INT32_MAX;
    gSpan.lastLine = -1;
    gSpan.left = gSpan.right = nullptr;
    const int32_t n = gSpan.vertexCount;
    for (int32_t a = 0; a < n; ++a) {
        const int32_t b = a + 1 < n ? a + 1 : 0;
        const int32_t fa = FloorToInt32(gSpan.vy[a]), fb = FloorToInt32(gSpan.vy[b]);
        if (fa == fb) continue;
        const int32_t upper = fa < fb ? a : b, lower = fa < fb ? b : a;
        EdgeRecord& e = gSpan.edges[gSpan.edgeCount++];
        e.topVertex = upper;
        e.leavesTop = upper == a;
        const int32_t firstLine = (fa < fb ? fa : fb) + 1;
        e.lastLine = fa < fb ? fb : fa;
        const float slope = (gSpan.vx[lower] - gSpan.vx[upper]) / (gSpan.vy[lower] - gSpan.vy[upper]);
        e.yPrestep = static_cast<float>(firstLine) - gSpan.vy[upper];
        const float xFirst = gSpan.vx[upper] + slope * e.yPrestep;
        const int32_t s = ToFixed16(slope);
        e.slope = s >> 16;
        e.slopeFraction = static_cast<uint32_t>(s) << 16;
        const int32_t x = ToFixed16(xFirst);
        e.x = (x >> 16) + 1;
        e.xFraction = static_cast<uint32_t>(x) << 16;
        e.xPrestep = static_cast<float>(e.x) - gSpan.vx[upper];
        if (e.lastLine > gSpan.lastLine) gSpan.lastLine = e.lastLine;
        if (firstLine < gSpan.firstLine) {
            gSpan.firstLine = firstLine;
            gSpan.left = gSpan.right = &e;
        } else if (firstLine == gSpan.firstLine) {
            gSpan.right = &e;
        }
    }
    return gSpan.edgeCount >= 2;
}

struct Plane {
    float dx0, dx1, dy0, dy1, reciprocal, negativeReciprocal;
    int32_t a, b, c; // the corners the gradients come from
};

// The first corner triple of the fan from corner 0 that spans an area (corners 0, 1, 2 unless they
// lie on one line).
bool FindPlane(Plane& plane) {
    for (int32_t b = 1; b + 1 < gSpan.vertexCount; ++b) {
        const int32_t a = 0, c = b + 1;
        Plane p{gSpan.vx[a] - gSpan.vx[c],
                gSpan.vx[b] - gSpan.vx[c],
                gSpan.vy[a] - gSpan.vy[c],
                gSpan.vy[b] - gSpan.vy[c],
                0.0f,
                0.0f,
                a,
                b,
                c};
        const float area = p.dx1 * p.dy0 - p.dx0 * p.dy1;
        if (area == 0.0f) continue;
        p.reciprocal = 1.0f / area;
        p.negativeReciprocal = -p.reciprocal;
        if (!std::isfinite(p.reciprocal)) continue;
        plane = p;
        return true;
    }
    return false;
}

// d/dx and d/dy of one attribute from its values at the plane's three corners, then every edge's
// start value and step.
void Gradient(const Plane& p, int32_t attr, const float* values, int32_t stride) {
    const float fc = values[p.c * stride];
    const float a0 = values[p.a * stride] - fc, a1 = values[p.b * stride] - fc;
    const float ddx = (a1 * p.dy0 - a0 * p.dy1) * p.reciprocal;
    const float ddy = (a1 * p.dx0 - a0 * p.dx1) * p.negativeReciprocal;
    gSpan.ddx[attr] = ddx;
    gSpan.ddy[attr] = ddy;
    for (int32_t i = 0; i < gSpan.edgeCount; ++i) {
        EdgeRecord& e = gSpan.edges[i];
        e.value[attr] = values[e.topVertex * stride] + ddy * e.yPrestep + ddx * e.xPrestep;
        e.step[attr] = ddy + ddx * static_cast<float>(e.slope);
    }
}

void ClearAttribute(int32_t attr) {
    gSpan.ddx[attr] = gSpan.ddy[attr] = 0.0f;
    for (int32_t i = 0; i < gSpan.edgeCount; ++i)
        gSpan.edges[i].value[attr] = gSpan.edges[i].step[attr] = 0.0f;
}

bool SecondLayerInRange() {
    for (int32_t a : {kAttrU2, kAttrV2}) {
        for (float g : {gSpan.ddx[a], gSpan.ddy[a]}) {
            const float whole = std::floor(g);
            if (!(whole >= -kTexelRange && whole <= kTexelRange)) return false;
        }
    }
    return true;
}

bool ComputePolygonGradients() {
    const uint32_t flags = gSpan.flags;
    // The attributes the polygon has gradients for; the others are cleared.
    uint32_t computed = 0;
    if (flags & kNeedsDepthGradient) computed |= 1u << kAttrDepth;
    if (flags & kPolyTextured)
        computed |= 1u << kAttrU | 1u << kAttrV;
    else if (flags & kPolyColourRamp)
        computed |= 1u << kAttrColour;
    if (flags & kHasSecondLayer) computed |= 1u << kAttrU2 | 1u << kAttrV2;
    Plane plane;
    const bool drawable = gSpan.vertexCount >= 3 && FindPlane(plane);
    for (int32_t a = 0; a < kAttrCount; ++a)
        if (!drawable || !(computed & 1u << a)) ClearAttribute(a);
    if (!drawable) return false;
    const PolygonRecord& p = *gSpan.polygon;
    if (flags & kNeedsDepthGradient) {
        float depths[kMaxEdges];
        for (int32_t i = 0; i < gSpan.vertexCount; ++i)
            depths[i] = (flags & kPolyPerspective) ? p.vertices[i]->w : p.vertices[i]->z;
        Gradient(plane, kAttrDepth, depths, 1);
    }
    if (flags & kPolyTextured) {
        Gradient(plane, kAttrU, p.coords, 2);
        Gradient(plane, kAttrV, p.coords + 1, 2);
    } else if (flags & kPolyColourRamp) {
        Gradient(plane, kAttrColour, p.coords, 1);
    }
    if (flags & kHasSecondLayer) {
        Gradient(plane, kAttrU2, p.coords2, 2);
        Gradient(plane, kAttrV2, p.coords2 + 1, 2);
        if (SecondLayerInRange()) {
            gSpan.u2Step = ToFixed16(gSpan.ddx[kAttrU2]);
            gSpan.v2Step = ToFixed16(gSpan.ddx[kAttrV2]);
        } else {
            gSpan.flags &= ~uint32_t{kHasSecondLayer};
        }
    }
    return true;
}

// Takes the record's fields; false when it cannot be drawn safely: a missing or empty texture, list
// or table its flags call for, or a depth test or write without a depth buffer.
bool TakePolygon(const PolygonRecord& p) {
    uint32_t flags = p.flags & kRasterFlagBits;
    gSpan.polygon = &p;
    if ((flags & kNeedsDepthBuffer) && !gSpan.depthBase) return false;
    if (flags & kPolyTextured) {
        const TextureImage* image = TextureOf(p);
        if (!UsableTexture(image) || !p.coords) return false;
        gSpan.texels = static_cast<const uint8_t*>(image->pixels);
        gSpan.texPitch = image->width;
        gSpan.texHeight = image->height;
    } else {
        if ((flags & kPolyColourRamp) && !p.coords) return false;
        gSpan.solidColour = static_cast<uint8_t>(reinterpret_cast<uintptr_t>(p.texture));
    }
    if (flags & kHasSecondLayer) {
        if (!UsableTexture(p.texture2) || !p.coords2) {
            flags &= ~uint32_t{kHasSecondLayer};
        } else {
            gSpan.texels2 = static_cast<const uint8_t*>(p.texture2->pixels);
            gSpan.tex2Pitch = p.texture2->width;
            gSpan.tex2Height = p.texture2->height;
        }
        if ((flags & kPolyLayerLight) && !p.remapTable) flags &= ~uint32_t{kPolyLayerLight};
    }
    if ((flags & kPolyShaded) && !p.shadeTable) flags &= ~uint32_t{kPolyShaded};
    gSpan.shadeTable = p.shadeTable;
    gSpan.remapTable = p.remapTable;
    gSpan.flags = flags;
    return true;
}

// Steps an edge one line down; the right edge carries only what the generators read of it.
void StepEdge(EdgeRecord& e, int32_t attrCount) {
    const uint32_t fraction = e.xFraction + e.slopeFraction;
    const int32_t carry = fraction < e.xFraction;
    e.xFraction = fraction;
    e.x = static_cast<int32_t>(static_cast<uint32_t>(e.x) + static_cast<uint32_t>(e.slope) +
                               static_cast<uint32_t>(carry));
    for (int32_t a = 0; a < attrCount; ++a) {
        if (carry) e.value[a] += gSpan.ddx[a];
        e.value[a] += e.step[a];
    }
}

EdgeRecord* NextRecord(EdgeRecord* e, int32_t direction) {
    int32_t i = static_cast<int32_t>(e - gSpan.edges) + direction;
    if (i >= gSpan.edgeCount) i = 0;
    if (i < 0) i = gSpan.edgeCount - 1;
    return gSpan.edges + i;
}

// Past its last line an edge hands over to its neighbour in the table (forward on the left, back on
// the right), which already holds its values for this line.
EdgeRecord* FollowEdge(EdgeRecord* e, int32_t direction, int32_t attrCount) {
    if (gSpan.line <= e->lastLine) {
        StepEdge(*e, attrCount);
        return e;
    }
    for (int32_t tries = 0; tries < gSpan.edgeCount && gSpan.line > e->lastLine; ++tries)
        e = NextRecord(e, direction);
    return e;
}

bool IsLeftOf(const EdgeRecord& a, const EdgeRecord& b) {
    if (a.x != b.x) return a.x < b.x;
    if (a.xFraction != b.xFraction) return a.xFraction < b.xFraction;
    if (a.slope != b.slope) return a.slope < b.slope;
    return a.slopeFraction < b.slopeFraction;
}

void OrderTopEdges() {
    EdgeRecord* a = gSpan.left;
    EdgeRecord* b = gSpan.right;
    if (IsLeftOf(*b, *a) || (!IsLeftOf(*a, *b) && b->leavesTop && !a->leavesTop)) {
        gSpan.left = b;
        gSpan.right = a;
    }
}

void ChooseStages() {
    const uint32_t flags = gSpan.flags;
    if (flags & kPolyTextured) {
        if (flags & kPolyPerspective) {
            SetUpSpanPerspective();
            gSpan.generator = FillSpanPerspective;
        } else {
            gSpan.generator = FillSpanAffine;
        }
    } else if (flags & kPolyColourRamp) {
        SetUpSpanColourRamp();
        gSpan.generator = FillSpanColourRamp;
    } else {
        SetUpSpanSolid();
        gSpan.generator = FillSpanSolid;
    }
    gSpan.testedAffine = (flags & kPolyTextured) && !(flags & kPolyPerspective) && (flags & kMakesDepths) &&
                         (flags & (kRunsPasses | kHasSecondLayer)) == kTestedWriteFlags && gSpan.depthBase &&
                         gSpan.tables.transparency;
    gSpan.depthStage = nullptr;
    if (flags & kMakesDepths) {
        if (flags & kPolyPerspective) {
            gSpan.depthStage = FillDepthSpanPerspective;
        } else {
            SetUpDepthSpanLinear();
            gSpan.depthStage = FillDepthSpanLinear;
        }
    }
}

// The span of the current line, cut to the frame, through its generator, depth stage and passes.
void DrawLine() {
    const int32_t line = gSpan.line;
    gSpan.frameRow = gSpan.frameBase + static_cast<ptrdiff_t>(line) * gSpan.framePitch;
    gSpan.colourRow = (gSpan.flags & kColoursToRowBuffer) ? gColourRowBuffer : gSpan.frameRow;
    gSpan.depthRow =
        gSpan.depthBase ? gSpan.depthBase + static_cast<ptrdiff_t>(line) * gSpan.depthEntries : nullptr;
    gSpan.zRow = ((gSpan.flags & kDepthsToRowBuffer) || !gSpan.depthRow) ? gDepthRowBuffer : gSpan.depthRow;
    const int32_t left = gSpan.left->x, right = gSpan.right->x;
    gSpan.x0 = left > 0 ? left : 0;
    gSpan.x1 = right < gSpan.width ? right : gSpan.width;
    if (gSpan.x0 >= gSpan.x1) return;
    gSpan.skip = gSpan.x0 - left;
    gSpan.cutRight = right - gSpan.x1;
    if (gSpan.testedAffine && DrawTestedAffineLine()) return;
    gSpan.generator();
    if (gSpan.depthStage) gSpan.depthStage();
    PrepareSpanPasses();
}

void WalkPolygon() {
    OrderTopEdges();
    ChooseStages();
    // Only the perspective stages read the right edge's u, v and depth; the others read its x alone.
    constexpr int32_t kRightAttrs = kAttrDepth + 1;
    const int32_t rightAttrs = (gSpan.flags & kPolyPerspective) ? kRightAttrs : 0;
    gSpan.leftAttrs = (gSpan.flags & kPolyColourRamp) && !(gSpan.flags & kPolyTextured) ? kAttrCount
                      : (gSpan.flags & kHasSecondLayer)                                 ? kAttrV2 + 1
                                                                                        : kRightAttrs;
    for (gSpan.line = gSpan.firstLine; gSpan.line <= gSpan.lastLine && gSpan.line < gSpan.height;) {
        if (gSpan.line >= 0) DrawLine();
        if (gSpan.line == gSpan.lastLine) break;
        ++gSpan.line;
        gSpan.left = FollowEdge(gSpan.left, 1, gSpan.leftAttrs);
        gSpan.right = FollowEdge(gSpan.right, -1, rightAttrs);
    }
}

} // namespace

void DrawPolygonRecord(const PolygonRecord& p) {
    if (p.flags & kPointRecord) {
        gSpan.polygon = &p;
        gSpan.flags = p.flags & kRasterFlagBits;
        PlotPointRecord();
        return;
    }
    if (!TakePolygon(p) || !TakeCorners(p) || !BuildEdgeTable()) return;
    if (gSpan.flags & kNeedsGradients) {
        if (!ComputePolygonGradients()) return;
    }
    if ((gSpan.flags & kPolyTextured) && !(gSpan.flags & kPolyPerspective) && !SetUpSpanAffine()) return;
    WalkPolygon();
}
