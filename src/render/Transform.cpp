/*
 * Carries vertices and polygons from model or world space to the screen: a matrix step, a depth
 * step that clips or selects, projection, back-face culling and clipping to the window. The
 * polygon steps edit records in place and relink them through next, while corners are shared by
 * pointer, so moving a vertex moves it for the polygons that use it. Order matters: the depth
 * steps read z as view depth, projection then divides by it, and texture division, culling and the
 * window clip work on projected corners. One clipping routine serves both the depth planes and the
 * window edges.
 */
#include "render/Transform.h"

#include "render/FrameRender.h"
#include "render/ViewMatrix.h"

namespace {

// The software build clips at the far plane too, carries the second (u, v) pairs through every
// pass, and fans the clipped polygons that are not perspective-textured into triangles.
constexpr bool kSoftwareClipping = PYXEN_BUILD;

// What a polygon carries per corner besides its vertex: a (u, v) pair, one value, or nothing.
int32_t CoordWidth(uint32_t flags) {
    // Textured is tested first, so a polygon with both flags set is read as having pairs.
    if (flags & kPolyTextured) return 2;
    if (flags & kPolyColourRamp) return 1;
    return 0;
}

// The second layer's (u, v) pairs ride along in the software build.
bool CarriesSecondPairs(const PolygonRecord* p) {
    return kSoftwareClipping && (p->flags & (kPolyLayerDepth | kPolyLayerLight)) && p->coords2;
}

// Scratch for one pass, so the polygon's own arrays stay readable while the result grows.
// Coordinates are packed by the polygon's width: corner 3 is at coords[3] with width 1 and at
// coords[6] with width 2.
struct ClipBuffer {
    ScreenVertex* corners[kMaxClipCorners];
    float coords[kMaxClipCorners * 2];
    float coords2[kMaxClipCorners * 2];
    int32_t count = 0;
};

// One clipping pass over one polygon. Inside(v) says whether a vertex is kept; Cut(prev, cur) makes
// the crossing point's vertex and returns t measured from prev. Returns the corners left; -1 when
// the polygon must be dropped for want of room.
template <class Inside, class Cut>
int32_t ClipPass(PolygonRecord* p, PipelinePools& pools, Inside inside, Cut cut) {
    const int32_t n = p->vertexCount;
    const int32_t width = CoordWidth(p->flags);
    const bool second = CarriesSecondPairs(p);
    ClipBuffer out;
    bool made = false;
    const float none[2] = {0, 0};
    auto append = [&](ScreenVertex* v, const float* c, const float* c2) {
        // A cut through a convex polygon can add a corner, so one of 25 corners may need 26 and is
        // then refused.
        if (out.count >= kMaxClipCorners) return false;
        out.corners[out.count] = v;
        for (int32_t k = 0; k < width; ++k) out.coords[out.count * width + k] = c[k];
        if (second) {
            out.coords2[out.count * 2] = c2[0];
            out.coords2[out.count * 2 + 1] = c2[1];
        }
        ++out.count;
        return true;
    };
    auto crossing = [&](int32_t prev, int32_t cur) {
        ScreenVertex* v = pools.vertices.Take(1);
        if (!v) return false;
        const float t = cut(*p->vertices[prev], *p->vertices[cur], *v);
        float c[2] = {0, 0}, c2[2] = {0, 0};
        // The t of the cut also blends the coordinates: from 10 to 30 at t = 0.25 gives 15.
        for (int32_t k = 0; k < width; ++k) {
            const float a = p->coords[prev * width + k], b = p->coords[cur * width + k];
            c[k] = a + (b - a) * t;
        }
        for (int32_t k = 0; second && k < 2; ++k) {
            const float a = p->coords2[prev * 2 + k], b = p->coords2[cur * 2 + k];
            c2[k] = a + (b - a) * t;
        }
        made = true;
        return append(v, c, c2);
    };
    auto coordsOf = [&](int32_t i) { return width ? p->coords + i * width : none; };
    auto coords2Of = [&](int32_t i) { return second ? p->coords2 + i * 2 : none; };
    if (n <= 0) return 0;
    // The walk puts a crossing before the corner its edge leads to, which keeps the order round
    // the outline. With z >= 10 as the test, corners at z 5, 20 and 20 give a crossing, corner 1,
    // corner 2 and, from the closing edge, a second crossing: four corners.
    bool prevIn = inside(*p->vertices[0]);
    if (prevIn && !append(p->vertices[0], coordsOf(0), coords2Of(0))) return -1;
    for (int32_t j = 1; j < n; ++j) {
        const bool curIn = inside(*p->vertices[j]);
        if (curIn != prevIn && !crossing(j - 1, j)) return -1;
        if (curIn && !append(p->vertices[j], coordsOf(j), coords2Of(j))) return -1;
        prevIn = curIn;
    }
    // The closing edge runs from the last corner, whose side prevIn now holds, back to the first.
    if (n > 1 && prevIn != inside(*p->vertices[0]) && !crossing(n - 1, 0)) return -1;
    if (out.count == 0) return 0;
    // Without a crossing all the corners were kept, since an outline wholly outside has already
    // returned 0, so the existing arrays still fit.
    if (made) {
        // New arrays are needed because the result may have more corners than the old ones hold.
        // The record is changed only after the pools have given everything, so a pass that returns
        // -1 leaves it as it was.
        ScreenVertex** list = pools.lists.Take(out.count);
        if (!list) return -1;
        float* coords = nullptr;
        if (width == 2) coords = pools.pairs.Take(out.count * 2);
        if (width == 1) coords = pools.values.Take(out.count);
        if (width && !coords) return -1;
        float* coords2 = second ? pools.pairs.Take(out.count * 2) : nullptr;
        if (second && !coords2) return -1;
        for (int32_t i = 0; i < out.count; ++i) list[i] = out.corners[i];
        for (int32_t i = 0; i < out.count * width; ++i) coords[i] = out.coords[i];
        for (int32_t i = 0; second && i < out.count * 2; ++i) coords2[i] = out.coords2[i];
        p->vertices = list;
        if (width) p->coords = coords;
        if (second) p->coords2 = coords2;
    }
    p->vertexCount = out.count;
    return out.count;
}

// The crossing of an edge with the plane z = bound: z exactly the bound.
float CutAtDepth(float bound, const ScreenVertex& a, const ScreenVertex& b, ScreenVertex& o) {
    // The two ends lie on opposite sides of the plane, so the divisor is not zero. From z 5 to z
    // 20 with the bound at 10, t is 5 / 15, a third of the way from a.
    const float t = (bound - a.z) / (b.z - a.z);
    o.x = a.x + (b.x - a.x) * t;
    o.y = a.y + (b.y - a.y) * t;
    o.w = a.w + (b.w - a.w) * t;
    // Set rather than interpolated, so rounding cannot leave the corner just short of the plane
    // and fail a later depth test.
    o.z = bound;
    return t;
}

// Near clipping of one polygon (and, in the software build, far clipping): false when it is dropped.
bool NearClipOne(PolygonRecord* p, float nearZ, float farZ, PipelinePools& pools) {
    const int32_t left = ClipPass(
        p, pools, [nearZ](const ScreenVertex& v) { return v.z >= nearZ; },
        [nearZ](const ScreenVertex& a, const ScreenVertex& b, ScreenVertex& o) {
            return CutAtDepth(nearZ, a, b, o);
        });
    // Covers both nothing left (0) and no room (-1).
    if (left <= 0) return false;
    if (kSoftwareClipping)
        return ClipPass(
                   p, pools, [farZ](const ScreenVertex& v) { return v.z <= farZ; },
                   [farZ](const ScreenVertex& a, const ScreenVertex& b, ScreenVertex& o) {
                       return CutAtDepth(farZ, a, b, o);
                   }) > 0;
    // Looks at the corners the near pass left; one beyond farZ is enough for the mark, and the
    // shape is not changed.
    for (int32_t i = 0; i < p->vertexCount; ++i)
        if (p->vertices[i]->z > farZ) {
            p->flags |= kPolyFar;
            break;
        }
    return true;
}

// Puts a clipped polygon at the head of a list: in the software build one of more than three corners
// without perspective goes as its fan of triangles, records from the caller's pool (none named: the
// polygon stays whole; the pool full: it is dropped).
void KeepClipped(PolygonRecord* p, PolygonRecord** head, FramePool<PolygonRecord>* records,
                 PipelinePools& pools) {
    if (kSoftwareClipping && records && p->vertexCount > 3 && !(p->flags & kPolyPerspective)) {
        // The split returns only a count, so the start of the fan has to be read from the cursor
        // before the records are taken.
        PolygonRecord* fan = records->cursor;
        const int32_t made = SplitPolygonToTriangles(p, *records, pools);
        // A count below vertexCount - 2 means a pool ran out midway; the triangles finished by
        // then are still linked in.
        if (made <= 0) return;
        // The triangles are already chained among themselves, so only the last needs joining to
        // the old head: five corners give three, and fan[2] gets the link.
        fan[made - 1].next = *head;
        *head = fan;
        return;
    }
    p->next = *head;
    *head = p;
}

// Overwrites x and y, so a vertex must pass through only once, and corners made by clipping must
// lie in a range given here too. z must not be zero; corners kept by a depth step have z >= nearZ.
// With cx 320, focal 400, x 50 and z 100, screen x is 320 - 200 = 120.
void Project(ScreenVertex* first, ScreenVertex* end, float cx, float cy, float focal, float aspect,
             bool keep) {
    for (ScreenVertex* v = first; v < end; ++v) {
        const float r = 1.0f / v->z;
        const float x = cx - v->x * focal * r;
        const float y = cy - v->y * aspect * focal * r;
        v->x = x;
        v->y = y;
        // Either the depth survives in z with its reciprocal in w, or the reciprocal takes the
        // depth's place and w is left alone.
        if (keep)
            v->w = r;
        else
            v->z = r;
    }
}

// The window pass on x (axis 0) or y (axis 1), keeping the side given by keepAbove.
int32_t WindowPass(PolygonRecord* p, PipelinePools& pools, int32_t axis, float bound, bool keepAbove) {
    auto coord = [axis](const ScreenVertex& v) { return axis == 0 ? v.x : v.y; };
    return ClipPass(
        p, pools, [=](const ScreenVertex& v) { return keepAbove ? coord(v) >= bound : coord(v) <= bound; },
        [=](const ScreenVertex& a, const ScreenVertex& b, ScreenVertex& o) {
            // The blend is linear on the screen, which is right for 1/z but not for depth itself.
            // For the same reason the texture coordinates of perspective polygons should already
            // be multiplied by 1/z when they get here.
            const float t = (bound - coord(a)) / (coord(b) - coord(a));
            o.x = a.x + (b.x - a.x) * t;
            o.y = a.y + (b.y - a.y) * t;
            o.z = a.z + (b.z - a.z) * t;
            o.w = a.w + (b.w - a.w) * t;
            (axis == 0 ? o.x : o.y) = bound;
            return t;
        });
}

} // namespace

// Reads packed x, y, z, so the range must hold whole triples and out must have one vertex for
// each. The matrix's fourth column is the translation; w is not written.
void TransformVertices(const Matrix34* m, const float* first, const float* end, ScreenVertex* out) {
    for (const float* p = first; p < end; p += 3, ++out) {
        const float x = p[0], y = p[1], z = p[2];
        out->x = m->m[0][0] * x + m->m[0][1] * y + m->m[0][2] * z + m->m[0][3];
        out->y = m->m[1][0] * x + m->m[1][1] * y + m->m[1][2] * z + m->m[1][3];
        out->z = m->m[2][0] * x + m->m[2][1] * y + m->m[2][2] * z + m->m[2][3];
    }
}

void TransformScreenVertices(const Matrix34* m, const ScreenVertex* first, const ScreenVertex* end,
                             ScreenVertex* out) {
    for (const ScreenVertex* p = first; p < end; ++p, ++out) {
        // Copied before anything is written, so out may be the same array as first.
        const float x = p->x, y = p->y, z = p->z;
        out->x = m->m[0][0] * x + m->m[0][1] * y + m->m[0][2] * z + m->m[0][3];
        out->y = m->m[1][0] * x + m->m[1][1] * y + m->m[1][2] * z + m->m[1][3];
        out->z = m->m[2][0] * x + m->m[2][1] * y + m->m[2][2] * z + m->m[2][3];
    }
}

// The next fields are not read here, so they may hold anything on entry. Kept records are the
// array's own, edited in place, except where a fan from the records pool replaces one.
PolygonRecord* NearClipPolygonArray(PolygonRecord* polygons, int32_t count, float nearZ, float farZ,
                                    PipelinePools& pools, FramePool<PolygonRecord>* records) {
    PolygonRecord* head = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        PolygonRecord* p = &polygons[i];
        if (NearClipOne(p, nearZ, farZ, pools)) KeepClipped(p, &head, records, pools);
    }
    return head;
}

PolygonRecord* NearClipPolygonList(PolygonRecord* list, float nearZ, float farZ, PipelinePools& pools,
                                   FramePool<PolygonRecord>* records) {
    PolygonRecord* head = nullptr;
    for (PolygonRecord* p = list; p;) {
        // Saved first, because keeping the polygon overwrites its next.
        PolygonRecord* next = p->next;
        if (NearClipOne(p, nearZ, farZ, pools)) KeepClipped(p, &head, records, pools);
        p = next;
    }
    return head;
}

// A single corner nearer than nearZ leaves the whole polygon out, while a polygon without corners
// passes. No pool is used, so nothing is lost for want of room.
PolygonRecord* SelectPolygonsInFront(PolygonRecord* polygons, int32_t count, float nearZ) {
    PolygonRecord* head = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        PolygonRecord* p = &polygons[i];
        bool front = true;
        for (int32_t k = 0; k < p->vertexCount && front; ++k) front = p->vertices[k]->z >= nearZ;
        if (!front) continue;
        p->next = head;
        head = p;
    }
    return head;
}

// Afterwards z holds 1/z, as DivideTexCoordsByDepth expects, and the view depth is gone.
void ProjectVertices(ScreenVertex* first, ScreenVertex* end, float centreX, float centreY, float focal,
                     float aspect) {
    Project(first, end, centreX, centreY, focal, aspect, false);
}

// Leaves z as view depth, so the result does not suit DivideTexCoordsByDepth, which reads z as the
// reciprocal.
void ProjectVerticesKeepDepth(ScreenVertex* first, ScreenVertex* end, float centreX, float centreY,
                              float focal, float aspect) {
    Project(first, end, centreX, centreY, focal, aspect, true);
}

// Multiplies by z, which must already hold 1/z from ProjectVertices: a u of 64 at depth 128
// becomes 0.5. The change is made in place, so it must run once per polygon, and a polygon flagged
// kPolyPerspective must carry (u, v) pairs.
void DivideTexCoordsByDepth(PolygonRecord* list) {
    for (PolygonRecord* p = list; p; p = p->next) {
        if (!(p->flags & kPolyPerspective) || p->vertexCount < 1) continue;
        for (int32_t i = p->vertexCount - 1; i >= 0; --i) {
            p->coords[2 * i] *= p->vertices[i]->z;
            p->coords[2 * i + 1] *= p->vertices[i]->z;
        }
    }
}

PolygonRecord* CullBackFaces(PolygonRecord* list) {
    PolygonRecord* head = nullptr;
    for (PolygonRecord* p = list; p;) {
        PolygonRecord* next = p->next;
        if (p->vertexCount >= 3) {
            const ScreenVertex &a = *p->vertices[0], &b = *p->vertices[1], &c = *p->vertices[2];
            // The sign of the cross product at corner b gives the winding on the screen. Corners
            // (0, 0), (0, 10), (10, 10) give 100 and stay; (0, 0), (10, 0), (10, 10) give -100 and
            // go. Zero, from three corners in a line, goes too. Only the first three corners are
            // read, so the polygon should be flat and convex.
            if ((a.x - b.x) * (c.y - b.y) - (a.y - b.y) * (c.x - b.x) > 0.0f) {
                p->next = head;
                head = p;
            }
        }
        p = next;
    }
    return head;
}

void ClipPolygonsToWindow(PolygonRecord** head, PolygonRecord** tail, float left, float top, float right,
                          float bottom, PipelinePools& pools) {
    PolygonRecord* kept = nullptr;
    PolygonRecord* first = nullptr;
    for (PolygonRecord* p = *head; p;) {
        PolygonRecord* next = p->next;
        // A polygon wholly inside (and not too many corners for a pass) comes through the four passes
        // as it went in.
        bool inside = p->vertexCount > 0 && p->vertexCount <= kMaxClipCorners;
        for (int32_t i = 0; i < p->vertexCount && inside; ++i) {
            const ScreenVertex& v = *p->vertices[i];
            inside = v.x >= left && v.y >= top && v.x <= right && v.y <= bottom;
        }
        // Each pass rewrites p for the next one, and the chain stops at the first that leaves
        // nothing or finds no room. A convex four-cornered polygon can grow to eight corners over
        // the four passes.
        const bool survives =
            inside ||
            (WindowPass(p, pools, 0, left, true) > 0 && WindowPass(p, pools, 1, top, true) > 0 &&
             WindowPass(p, pools, 0, right, false) > 0 && WindowPass(p, pools, 1, bottom, false) > 0);
        if (survives) {
            // Insertion at the head pushes the first survivor to the end, so it becomes the tail.
            // With no survivors both head and tail come back null.
            if (!first) first = p;
            p->next = kept;
            kept = p;
        }
        p = next;
    }
    *head = kept;
    *tail = first;
}

// Reads gViewMatrix and gViewWindow, so both must be set for the current view before the call.
void ProjectToScreen(const float* point, float* out) {
    const Matrix34& m = gViewMatrix;
    auto row = [&](int32_t r) {
        return m.m[r][0] * point[0] + m.m[r][1] * point[1] + m.m[r][2] * point[2] + m.m[r][3];
    };
    const float depth = row(2);
    // A negative depth leaves here, so a caller can tell this case by the sign of out[2].
    if (depth < 0.0f) {
        out[0] = out[1] = out[2] = -1000.0f;
        return;
    }
    out[0] = gViewWindow.centreX - row(0) * gViewWindow.focal / depth;
    out[1] = gViewWindow.centreY - row(1) * gViewWindow.aspect * gViewWindow.focal / depth;
    out[2] = depth;
}

// The triangles share the polygon's vertices by pointer but get their own coordinate arrays, so
// dividing one triangle's coordinates in place leaves its neighbours alone. The fan matches the
// outline only for a convex polygon.
int32_t SplitPolygonToTriangles(const PolygonRecord* polygon, FramePool<PolygonRecord>& records,
                                PipelinePools& pools) {
    const int32_t n = polygon->vertexCount;
    if (n < 3) return 0;
    const int32_t width = CoordWidth(polygon->flags);
    const bool second = CarriesSecondPairs(polygon);
    PolygonRecord* out = records.Take(n - 2);
    if (!out) return 0;
    for (int32_t k = 0; k < n - 2; ++k) {
        PolygonRecord& r = out[k];
        // Clears whatever the record held, so fields not copied below start at their defaults.
        r = PolygonRecord{};
        r.vertexCount = 3;
        r.flags = polygon->flags;
        r.texture = polygon->texture;
        r.shadeTable = polygon->shadeTable;
        r.remapTable = polygon->remapTable;
        r.texture2 = polygon->texture2;
        r.vertices = pools.lists.Take(3);
        r.coords = width == 2 ? pools.pairs.Take(6) : (width == 1 ? pools.values.Take(3) : nullptr);
        r.coords2 = second ? pools.pairs.Take(6) : nullptr;
        if (!r.vertices || (width && !r.coords) || (second && !r.coords2)) {
            // The previous record already links to this unfinished one, so the chain is cut there.
            // Failing at k = 2 leaves two complete triangles and returns 2.
            if (k > 0) out[k - 1].next = nullptr;
            return k;
        }
        // Five corners give (0, 1, 2), (0, 2, 3) and (0, 3, 4).
        const int32_t idx[3] = {0, k + 1, k + 2};
        for (int32_t i = 0; i < 3; ++i) {
            r.vertices[i] = polygon->vertices[idx[i]];
            for (int32_t w = 0; w < width; ++w) r.coords[i * width + w] = polygon->coords[idx[i] * width + w];
            for (int32_t w = 0; second && w < 2; ++w) r.coords2[i * 2 + w] = polygon->coords2[idx[i] * 2 + w];
        }
        r.next = k + 1 < n - 2 ? &out[k + 1] : nullptr;
    }
    return n - 2;
}
