#include "render/Transform.h"

#include "render/FrameRender.h"
#include "render/ViewMatrix.h"

namespace {

// What a polygon carries per corner besides its vertex: a (u, v) pair, one value, or nothing.
int32_t CoordWidth(uint32_t flags) {
    if (flags & kPolyTextured) return 2;
    if (flags & kPolyColourRamp) return 1;
    return 0;
}

struct ClipBuffer {
    ScreenVertex* corners[kMaxClipCorners];
    float coords[kMaxClipCorners * 2];
    int32_t count = 0;
};

// One clipping pass over one polygon. Inside(v) says whether a vertex is kept; Cut(prev, cur) makes
// the crossing point's vertex and returns t measured from prev. Returns the corners left; -1 when
// the polygon must be dropped for want of room.
template <class Inside, class Cut>
int32_t ClipPass(PolygonRecord* p, PipelinePools& pools, Inside inside, Cut cut) {
    const int32_t n = p->vertexCount;
    const int32_t width = CoordWidth(p->flags);
    ClipBuffer out;
    bool made = false;
    auto append = [&](ScreenVertex* v, const float* c) {
        if (out.count >= kMaxClipCorners) return false;
        out.corners[out.count] = v;
        for (int32_t k = 0; k < width; ++k) out.coords[out.count * width + k] = c[k];
        ++out.count;
        return true;
    };
    auto crossing = [&](int32_t prev, int32_t cur) {
        ScreenVertex* v = pools.vertices.Take(1);
        if (!v) return false;
        const float t = cut(*p->vertices[prev], *p->vertices[cur], *v);
        float c[2] = {0, 0};
        for (int32_t k = 0; k < width; ++k) {
            const float a = p->coords[prev * width + k], b = p->coords[cur * width + k];
            c[k] = a + (b - a) * t;
        }
        made = true;
        return append(v, c);
    };
    const float none[2] = {0, 0};
    auto coordsOf = [&](int32_t i) { return width ? p->coords + i * width : none; };
    if (n <= 0) return 0;
    bool prevIn = inside(*p->vertices[0]);
    if (prevIn && !append(p->vertices[0], coordsOf(0))) return -1;
    for (int32_t j = 1; j < n; ++j) {
        const bool curIn = inside(*p->vertices[j]);
        if (curIn != prevIn && !crossing(j - 1, j)) return -1;
        if (curIn && !append(p->vertices[j], coordsOf(j))) return -1;
        prevIn = curIn;
    }
    if (n > 1 && prevIn != inside(*p->vertices[0]) && !crossing(n - 1, 0)) return -1;
    if (out.count == 0) return 0;
    if (made) {
        ScreenVertex** list = pools.lists.Take(out.count);
        if (!list) return -1;
        float* coords = nullptr;
        if (width == 2) coords = pools.pairs.Take(out.count * 2);
        if (width == 1) coords = pools.values.Take(out.count);
        if (width && !coords) return -1;
        for (int32_t i = 0; i < out.count; ++i) list[i] = out.corners[i];
        for (int32_t i = 0; i < out.count * width; ++i) coords[i] = out.coords[i];
        p->vertices = list;
        if (width) p->coords = coords;
    }
    p->vertexCount = out.count;
    return out.count;
}

// Near clipping of one polygon: false when it is dropped.
bool NearClipOne(PolygonRecord* p, float nearZ, float farZ, PipelinePools& pools) {
    const int32_t left = ClipPass(
        p, pools, [nearZ](const ScreenVertex& v) { return v.z >= nearZ; },
        [nearZ](const ScreenVertex& a, const ScreenVertex& b, ScreenVertex& o) {
            const float t = (nearZ - a.z) / (b.z - a.z);
            o.x = a.x + (b.x - a.x) * t;
            o.y = a.y + (b.y - a.y) * t;
            o.w = a.w + (b.w - a.w) * t;
            o.z = nearZ;
            return t;
        });
    if (left <= 0) return false;
    for (int32_t i = 0; i < p->vertexCount; ++i)
        if (p->vertices[i]->z > farZ) {
            p->flags |= kPolyFar;
            break;
        }
    return true;
}

void Project(ScreenVertex* first, ScreenVertex* end, float cx, float cy, float focal, float aspect,
             bool keep) {
    for (ScreenVertex* v = first; v < end; ++v) {
        const float r = 1.0f / v->z;
        const float x = cx - v->x * focal * r;
        const float y = cy - v->y * aspect * focal * r;
        v->x = x;
        v->y = y;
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
        const float x = p->x, y = p->y, z = p->z;
        out->x = m->m[0][0] * x + m->m[0][1] * y + m->m[0][2] * z + m->m[0][3];
        out->y = m->m[1][0] * x + m->m[1][1] * y + m->m[1][2] * z + m->m[1][3];
        out->z = m->m[2][0] * x + m->m[2][1] * y + m->m[2][2] * z + m->m[2][3];
    }
}

PolygonRecord* NearClipPolygonArray(PolygonRecord* polygons, int32_t count, float nearZ, float farZ,
                                    PipelinePools& pools) {
    PolygonRecord* head = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        PolygonRecord* p = &polygons[i];
        if (!NearClipOne(p, nearZ, farZ, pools)) continue;
        p->next = head;
        head = p;
    }
    return head;
}

PolygonRecord* NearClipPolygonList(PolygonRecord* list, float nearZ, float farZ, PipelinePools& pools) {
    PolygonRecord* head = nullptr;
    for (PolygonRecord* p = list; p;) {
        PolygonRecord* next = p->next;
        if (NearClipOne(p, nearZ, farZ, pools)) {
            p->next = head;
            head = p;
        }
        p = next;
    }
    return head;
}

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

void ProjectVertices(ScreenVertex* first, ScreenVertex* end, float centreX, float centreY, float focal,
                     float aspect) {
    Project(first, end, centreX, centreY, focal, aspect, false);
}

void ProjectVerticesKeepDepth(ScreenVertex* first, ScreenVertex* end, float centreX, float centreY,
                              float focal, float aspect) {
    Project(first, end, centreX, centreY, focal, aspect, true);
}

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
        const bool survives =
            inside ||
            (WindowPass(p, pools, 0, left, true) > 0 && WindowPass(p, pools, 1, top, true) > 0 &&
             WindowPass(p, pools, 0, right, false) > 0 && WindowPass(p, pools, 1, bottom, false) > 0);
        if (survives) {
            if (!first) first = p;
            p->next = kept;
            kept = p;
        }
        p = next;
    }
    *head = kept;
    *tail = first;
}

void ProjectToScreen(const float* point, float* out) {
    const Matrix34& m = gViewMatrix;
    auto row = [&](int32_t r) {
        return m.m[r][0] * point[0] + m.m[r][1] * point[1] + m.m[r][2] * point[2] + m.m[r][3];
    };
    const float depth = row(2);
    if (depth < 0.0f) {
        out[0] = out[1] = out[2] = -1000.0f;
        return;
    }
    out[0] = gViewWindow.centreX - row(0) * gViewWindow.focal / depth;
    out[1] = gViewWindow.centreY - row(1) * gViewWindow.aspect * gViewWindow.focal / depth;
    out[2] = depth;
}

int32_t SplitPolygonToTriangles(const PolygonRecord* polygon, FramePool<PolygonRecord>& records,
                                PipelinePools& pools) {
    const int32_t n = polygon->vertexCount;
    if (n < 3) return 0;
    const int32_t width = CoordWidth(polygon->flags);
    PolygonRecord* out = records.Take(n - 2);
    if (!out) return 0;
    for (int32_t k = 0; k < n - 2; ++k) {
        PolygonRecord& r = out[k];
        r = PolygonRecord{};
        r.vertexCount = 3;
        r.flags = polygon->flags;
        r.texture = polygon->texture;
        r.shadeTable = polygon->shadeTable;
        r.remapTable = polygon->remapTable;
        r.vertices = pools.lists.Take(3);
        r.coords = width == 2 ? pools.pairs.Take(6) : (width == 1 ? pools.values.Take(3) : nullptr);
        if (!r.vertices || (width && !r.coords)) {
            if (k > 0) out[k - 1].next = nullptr;
            return k;
        }
        const int32_t idx[3] = {0, k + 1, k + 2};
        for (int32_t i = 0; i < 3; ++i) {
            r.vertices[i] = polygon->vertices[idx[i]];
            for (int32_t w = 0; w < width; ++w) r.coords[i * width + w] = polygon->coords[idx[i] * width + w];
        }
        r.next = k + 1 < n - 2 ? &out[k + 1] : nullptr;
    }
    return n - 2;
}
