/*
 * Turns the text of a triangle mesh into flat outline polygons on the game heap. Lines first fill
 * a vertex list and a triangle list; two tables indexed by directed edge then say which vertex
 * completes the triangle on that edge and whether the edge still has to be walked as an outline.
 * The mesh is centred on its box, flagged edges are followed round into polygons, and edge normals
 * are worked out from neighbouring polygons. These steps depend on each other in that order: the
 * tables are sized by the final vertex count, and the walk copies positions that must already be
 * centred. Heap arrays are made last, from the finished vectors.
 */
#include "render/CollisionFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frame/DebugPrint.h"
#include "frame/ExitCodes.h"
#include "frame/FatalError.h"
#include "frame/GameHeap.h"
#include "platform/fs/GameFs.h"

namespace {

constexpr int32_t kN = kCollisionVertexLimit;
constexpr int32_t kLineBytes = 256;

struct Vec {
    float x, y, z;
};

Vec Sub(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec Cross(Vec a, Vec b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Divides by the length; a length of exactly 1 is kept as it is and a zero length leaves the vector.
Vec Unit(Vec v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // The second test is written as a negation so that a length that is not a number also returns
    // the vector undivided.
    if (len == 1.0f || !(len > 0.0f)) return v;
    return {v.x / len, v.y / len, v.z / len};
}

// Corners match when their coordinates share the same whole part, not when they are merely close:
// 3.2 and 3.9 match, 2.99 and 3.01 do not.
bool SameWhole(Vec a, Vec b) {
    return std::floor(a.x) == std::floor(b.x) && std::floor(a.y) == std::floor(b.y) &&
           std::floor(a.z) == std::floor(b.z);
}

struct Polygon {
    std::vector<Vec> vertices;
    // Counted before corners at the same position are merged, so it can be larger than
    // vertices.size().
    size_t walked = 0; // the length of its outline walk
    Vec normal{0, 0, 0};
    std::vector<Vec> edgeNormals;
};

// Good for one text: Read appends to the lists and does not clear them, so each parse makes a new
// reader.
class CollisionReader {
public:
    CollisionReader() = default;
    CollisionStatus Read(const char* text, size_t size, CollisionFileShape* out);

private:
    // The tables are made for the vertices the file has, once it is read.
    int16_t& Third(int32_t a, int32_t b) { return m_third[a * m_n + b]; }
    // Nonzero while the directed edge a to b lies on an outline that has not been walked yet; Walk
    // sets it back to 0. Like Third, it can be used only after FillTables has set m_n and sized
    // the table.
    int32_t& Outline(int32_t a, int32_t b) { return m_outline[a * m_n + b]; }
    void FillTables();
    void ReadLines(const char* text, size_t size);
    void Line(const char* line);
    bool Walk(int32_t a, int32_t b);
    void EdgeNormals();

    struct Triangle {
        int32_t a, b, c, ab, bc, ca;
    };
    // Kept as a list because the tables cannot be sized until the last vertex is read.
    std::vector<Triangle> m_triangles;
    int32_t m_n = 0;
    // For a directed edge a to b, the third corner of the triangle that runs along it, or -1 when
    // there is none. An int16_t holds any index, since there are at most kCollisionVertexLimit
    // vertices.
    std::vector<int16_t> m_third;
    std::vector<int32_t> m_outline;
    std::vector<Vec> m_vertices;
    std::vector<Polygon> m_polygons;
    // Index of the first vertex of the current vertex list. Faces count their corners from there:
    // if a second list starts after 8 vertices, its A:0 is vertex 8.
    int32_t m_blockStart = 0;
    float m_x = 0, m_y = 0, m_z = 0;
    // Face number, corners A, B, C, then the flags of AB, BC and CA. It lives across lines, so a
    // face line that breaks off early keeps the previous face's values for the rest.
    int32_t m_face[7] = {};
    bool m_reportedFull = false;
};

void CollisionReader::ReadLines(const char* text, size_t size) {
    char line[kLineBytes];
    size_t pos = 0;
    while (pos < size) {
        int32_t n = 0;
        // One byte is left for the terminator. A line of more than 255 characters is cut there and
        // its remainder is handled as a line of its own.
        while (pos < size && n < kLineBytes - 1) {
            const char c = text[pos++];
            if (c == '\n') break;
            if (c == '\r' && pos < size && text[pos] == '\n') continue;
            line[n++] = c;
        }
        line[n] = 0;
        Line(line);
    }
}

void CollisionReader::Line(const char* line) {
    // This test has to come before the next one, because "Vertex list" also begins with "Vertex "
    // and would otherwise be taken as a vertex.
    if (std::strncmp(line, "Vertex list", 11) == 0) {
        m_blockStart = static_cast<int32_t>(m_vertices.size());
    } else if (std::strncmp(line, "Vertex ", 7) == 0) {
        int32_t number;
        float x = m_x, y = m_y, z = m_z;
        std::sscanf(line, "Vertex %d: X:%f Y:%f Z:%f", &number, &x, &y, &z);
        // Numbers the line does not give (or gives out of range) keep the previous line's.
        if (std::isfinite(x)) m_x = x;
        if (std::isfinite(y)) m_y = y;
        if (std::isfinite(z)) m_z = z;
        if (static_cast<int32_t>(m_vertices.size()) >= kN) {
            if (!m_reportedFull)
                DebugPrint("Error in ParseCollisionFile: more than %d vertices; the rest are dropped\n", kN);
            m_reportedFull = true;
            return;
        }
        // File axes to model axes: (1, 2, 3) becomes (-1, 3, 2). Swapping two axes and negating
        // one is a rotation, not a mirroring, so the triangles keep their winding and the normals
        // their side.
        m_vertices.push_back({-m_x, m_z, m_y});
    } else if (std::strncmp(line, "Face ", 5) == 0) {
        std::sscanf(line, "Face %d: A:%d B:%d C:%d AB:%d BC:%d CA:%d", &m_face[0], &m_face[1], &m_face[2],
                    &m_face[3], &m_face[4], &m_face[5], &m_face[6]);
        // The sums are made in 64 bits so that a huge corner number cannot overflow before the
        // range check. A face can name only vertices already read, so those dropped at the limit
        // are refused here too.
        const int64_t n = static_cast<int64_t>(m_vertices.size());
        const int64_t a = int64_t{m_face[1]} + m_blockStart, b = int64_t{m_face[2]} + m_blockStart,
                      c = int64_t{m_face[3]} + m_blockStart;
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
            DebugPrint("Error in ParseCollisionFile: face %d names a vertex that is not there\n", m_face[0]);
            return;
        }
        m_triangles.push_back({static_cast<int32_t>(a), static_cast<int32_t>(b), static_cast<int32_t>(c),
                               m_face[4], m_face[5], m_face[6]});
    }
}

// A later triangle with the same directed edge overwrites the entries of an earlier one.
void CollisionReader::FillTables() {
    m_n = static_cast<int32_t>(m_vertices.size());
    m_third.assign(static_cast<size_t>(m_n) * m_n, -1);
    m_outline.assign(static_cast<size_t>(m_n) * m_n, 0);
    // Triangle (0, 1, 2) stores 2 for edge 0-1, 0 for edge 1-2 and 1 for edge 2-0. The neighbour
    // across an edge is found under the same edge reversed.
    for (const Triangle& t : m_triangles) {
        Third(t.a, t.b) = static_cast<int16_t>(t.c);
        Third(t.b, t.c) = static_cast<int16_t>(t.a);
        Third(t.c, t.a) = static_cast<int16_t>(t.b);
        Outline(t.a, t.b) = t.ab;
        Outline(t.b, t.c) = t.bc;
        Outline(t.c, t.a) = t.ca;
    }
}

// Walks one face's outline from the edge a->b; false when it cannot be followed round.
bool CollisionReader::Walk(int32_t a, int32_t b) {
    const int32_t n = static_cast<int32_t>(m_vertices.size());
    // Example: a square 0, 1, 2, 3 made of triangles (0, 1, 2) and (0, 2, 3), its diagonal not
    // flagged. From 0-1 the walk goes to 1-2; at 2 the edge to 0 is the diagonal, so it turns
    // through the second triangle to 2-3, then 3-0, and stops with 0, 1, 2, 3 recorded.
    std::vector<int32_t> recorded{a};
    int32_t previous = a, current = b;
    for (;;) {
        int32_t r = Third(previous, current);
        if (r < 0) return false;
        // Turn round the current vertex through the triangles of the face, at most once per vertex.
        for (int32_t steps = 0; Outline(current, r) == 0; ++steps) {
            // The edge from current to r is an inner one, so its reverse gives the triangle on the
            // other side. A missing triangle, or a return to the edge the walk came by, means that
            // no outline edge leaves this vertex.
            r = Third(r, current);
            if (r < 0 || r == previous || steps >= n) return false;
        }
        previous = current;
        current = r;
        if (previous == a) break;
        // An outline passes each vertex once: a walk that goes on past the vertex count is caught in
        // a loop that never comes back to its start.
        if (recorded.size() >= static_cast<size_t>(n)) return false;
        recorded.push_back(previous);
    }
    // The whole outline is walked, however long, so that none of its edges is left to start another.
    for (size_t k = 0; k < recorded.size(); ++k)
        Outline(recorded[k], recorded[(k + 1) % recorded.size()]) = 0;
    Outline(a, b) = 0;
    // An outline over either limit is dropped but still reported as followed, since false would
    // make Read give up the whole mesh.
    if (static_cast<int32_t>(recorded.size()) > kCollisionOutlineLimit) {
        DebugPrint("Error in ParseCollisionFile: an outline has more than %d vertices; it is dropped\n",
                   kCollisionOutlineLimit);
        return true;
    }
    if (static_cast<int32_t>(m_polygons.size()) >= kCollisionPolygonLimit) {
        DebugPrint("Error in ParseCollisionFile: more than %d faces; the rest are dropped\n",
                   kCollisionPolygonLimit);
        return true;
    }
    Polygon p;
    // Different indices may share one position. Such corners are merged by exact comparison, so an
    // outline of four can shrink to a triangle, or to fewer than three corners, which later steps
    // pass over.
    for (int32_t v : recorded) {
        const Vec pos = m_vertices[v];
        bool kept = false;
        for (const Vec& q : p.vertices)
            if (q.x == pos.x && q.y == pos.y && q.z == pos.z) kept = true;
        if (!kept) p.vertices.push_back(pos);
    }
    p.walked = recorded.size();
    m_polygons.push_back(std::move(p));
    return true;
}

// Two passes, because the second averages normals of neighbours that may come later in the list.
void CollisionReader::EdgeNormals() {
    for (Polygon& p : m_polygons) {
        if (p.vertices.size() < 3) continue;
        // Taken at the second corner from the first three alone: seen from the side the normal
        // points to, the outline runs anticlockwise. Three corners in a line give a zero vector,
        // which Unit leaves as it is.
        p.normal = Unit(Cross(Sub(p.vertices[2], p.vertices[1]), Sub(p.vertices[0], p.vertices[1])));
    }
    for (Polygon& p : m_polygons) {
        const size_t count = p.vertices.size();
        if (count < 3) continue;
        // Sized by the longer of the two counts; entries past the last merged corner stay zero.
        p.edgeNormals.assign(std::max(count, p.walked), Vec{0, 0, 0});
        for (size_t k = 0; k < count; ++k) {
            const Vec from = p.vertices[k], to = p.vertices[(k + 1) % count];
            const Vec e = Sub(to, from);
            const Polygon* match = nullptr;
            // A neighbour with the same winding runs along the shared edge the other way, so its
            // next corner is compared with the start and its current corner with the end. The
            // first polygon that fits is taken.
            for (const Polygon& q : m_polygons) {
                const size_t qc = q.vertices.size();
                if (qc < 3) continue;
                for (size_t i = 0; i < qc && !match; ++i)
                    if (SameWhole(q.vertices[(i + 1) % qc], from) && SameWhole(q.vertices[i], to)) match = &q;
                if (match) break;
            }
            // Without a neighbour the face's own normal serves. With one, normals (0, 1, 0) and
            // (1, 0, 0) average to (0.5, 0.5, 0); the length does not matter, as the cross product
            // is made unit afterwards. Exactly opposite normals cancel and leave a zero edge
            // normal.
            Vec m = p.normal;
            if (match)
                m = {(match->normal.x + p.normal.x) * 0.5f, (match->normal.y + p.normal.y) * 0.5f,
                     (match->normal.z + p.normal.z) * 0.5f};
            p.edgeNormals[k] = Unit(Cross(m, e));
        }
    }
}

CollisionStatus CollisionReader::Read(const char* text, size_t size, CollisionFileShape* out) {
    ReadLines(text, size);
    FillTables();
    const int32_t n = m_n;
    Vec lo{0, 0, 0}, hi{0, 0, 0};
    // Starting from a real vertex keeps the origin out of the box; with no vertices the box and
    // radius stay zero.
    if (n > 0) lo = hi = m_vertices[0];
    for (const Vec& v : m_vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    // The middle of the box, not the mean of the vertices: x from 2 to 10 gives centre 6 and half
    // extent 4. The radius below reaches the farthest vertex from this point.
    const Vec centre{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
    out->halfExtents[0] = hi.x - centre.x;
    out->halfExtents[1] = hi.y - centre.y;
    out->halfExtents[2] = hi.z - centre.z;
    out->radius = 0.0f;
    for (Vec& v : m_vertices) {
        v = Sub(v, centre);
        const float d = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        if (d > out->radius) out->radius = d;
    }
    // An edge on a face's outline is on the outline of the face beside it as well.
    for (int32_t a = 0; a < n; ++a)
        for (int32_t b = 0; b < n; ++b)
            if (Outline(a, b) != 0 && Third(b, a) != -1 && Outline(b, a) == 0) Outline(b, a) = 1;
    // A successful walk clears the edges it used, so each outline is started once. One failure
    // ends the read, with the extents and radius filled in but no polygons.
    for (int32_t a = 0; a < n; ++a)
        for (int32_t b = 0; b < n; ++b)
            if (Outline(a, b) != 0 && !Walk(a, b)) return CollisionStatus::kOpenOutline;
    EdgeNormals();

    int32_t kept = 0;
    for (const Polygon& p : m_polygons)
        if (p.vertices.size() >= 3) ++kept;
    out->count = 0;
    out->polygons = nullptr;
    if (kept == 0) return CollisionStatus::kRead;
    auto* polygons =
        static_cast<CollisionPolygon*>(GameAlloc(static_cast<uint32_t>(kept * sizeof(CollisionPolygon))));
    if (!polygons) return CollisionStatus::kRead;
    int32_t k = 0;
    for (const Polygon& p : m_polygons) {
        if (p.vertices.size() < 3) continue;
        CollisionPolygon& c = polygons[k++];
        // Clears the runtime fields and both pointers before anything is allocated for the
        // polygon.
        std::memset(&c, 0, sizeof c);
        c.vertexCount = static_cast<int16_t>(p.vertices.size());
        c.normal[0] = p.normal.x;
        c.normal[1] = p.normal.y;
        c.normal[2] = p.normal.z;
        c.vertices = static_cast<float*>(GameAlloc(static_cast<uint32_t>(p.vertices.size() * sizeof(Vec))));
        c.edgeNormals =
            static_cast<float*>(GameAlloc(static_cast<uint32_t>(p.edgeNormals.size() * sizeof(Vec))));
        if (c.vertices) std::memcpy(c.vertices, p.vertices.data(), p.vertices.size() * sizeof(Vec));
        if (c.edgeNormals)
            std::memcpy(c.edgeNormals, p.edgeNormals.data(), p.edgeNormals.size() * sizeof(Vec));
        // k already counts this polygon, so whichever of its arrays was obtained is released with
        // the earlier ones, and the unfilled entries after it are not touched.
        if (!c.vertices || !c.edgeNormals) {
            FreeCollisionPolygons(polygons, k);
            return CollisionStatus::kRead;
        }
    }
    out->count = kept;
    out->polygons = polygons;
    return CollisionStatus::kRead;
}

} // namespace

// The result is reset first, so a return without polygons leaves a count of 0 and a null pointer.
CollisionStatus ParseCollisionText(const char* text, size_t size, CollisionFileShape* out) {
    *out = CollisionFileShape{};
    auto reader = std::make_unique<CollisionReader>();
    return reader->Read(text, size, out);
}

CollisionPolygon* ParseCollisionFile(const char* fileName, float* radius, float* halfExtents,
                                     int32_t* count) {
    // Stays at its zero defaults when the file cannot be opened, so the caller then gets zero
    // sizes, a count of 0 and null.
    CollisionFileShape shape;
    // Read whole and in binary: the reader takes a CR LF pair as one line end itself.
    FILE* f = plat::Fs().Open(fileName, "rb");
    if (!f) {
        DebugPrint("Error in ParseSDFFile: Can't open file \"%s\".\n", fileName);
    } else {
        std::string text;
        char chunk[4096];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, got);
        std::fclose(f);
        if (ParseCollisionText(text.data(), text.size(), &shape) == CollisionStatus::kOpenOutline) {
            FatalError(kExitOpenOutline,
                       "Error in ParseCollisionFile: an outline of \"%s\" cannot be followed\n", fileName);
        }
        // A file with no mesh in it is no collision file: the building goes without its outline.
        if (text.find("Vertex list") == std::string::npos)
            DebugPrint("Collision file \"%s\" holds no vertex list: the building has no collision outline\n",
                       fileName);
        else if (shape.count == 0)
            DebugPrint(
                "Collision file \"%s\" gives no face of the mesh: the building has no collision outline\n",
                fileName);
    }
    *radius = shape.radius;
    for (int a = 0; a < 3; ++a) halfExtents[a] = shape.halfExtents[a];
    *count = shape.count;
    return shape.polygons;
}

// The count must be the one that came with the array, as it decides how many inner arrays are
// released; they go first because their pointers live in the outer one.
void FreeCollisionPolygons(CollisionPolygon* polygons, int32_t count) {
    if (!polygons) return;
    for (int32_t i = 0; i < count; ++i) {
        GameFree(polygons[i].vertices);
        GameFree(polygons[i].edgeNormals);
    }
    GameFree(polygons);
}
