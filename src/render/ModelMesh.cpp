/*
 * Manages the heap arrays of a triangle mesh and measures its vertices. A vertex has three floats
 * and one slot in the work area; a face has three pointers to such slots and six texture floats.
 * Copy makes new drawing arrays but shares the vertex positions. ComputeExtents stores values
 * measured from the origin, and they do not follow later moves, so it belongs after Centre.
 */
#include "render/ModelMesh.h"

#include <cmath>
#include <cstring>

#include "render/CollisionSphere.h"

namespace {

char* HeapCopy(const char* text) {
    if (!text) return nullptr;
    const size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(GameAlloc(static_cast<uint32_t>(n)));
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

template <typename T> T* HeapArray(int64_t count) {
    // The size is compared in 64 bits before the cast, so a huge count gives null instead of
    // wrapping to a small request.
    if (count <= 0 || count * static_cast<int64_t>(sizeof(T)) > game_heap::kLargestRequest) return nullptr;
    return static_cast<T*>(GameAlloc(static_cast<uint32_t>(count * sizeof(T))));
}

float Length(float x, float y, float z) {
    return std::sqrt(x * x + y * y + z * z);
}

} // namespace

ModelMesh::ModelMesh(const char* name) : m_name(HeapCopy(name)) {}

// Vertex positions are freed only by the mesh that owns them. The zeroed counts leave an empty
// mesh, over which the measuring loops do nothing.
void ModelMesh::Release() {
    if (m_ownsVertices) GameFree(m_vertices);
    m_vertices = nullptr;
    GameFree(m_uv);
    GameFree(m_uvWork);
    GameFree(m_corners);
    GameFree(m_faces);
    GameFree(m_work);
    GameFree(m_name);
    m_uv = m_uvWork = nullptr;
    m_corners = nullptr;
    m_faces = nullptr;
    m_work = nullptr;
    m_name = nullptr;
    m_vertexCount = m_faceCount = 0;
}

ModelMesh* ModelMesh::Copy() const {
    ModelMesh* copy = new ModelMesh(m_name);
    if (!copy) return nullptr;
    copy->m_vertices = m_vertices;
    copy->m_vertexCount = m_vertexCount;
    // The positions stay the source's, so the source must outlive the copy, and moving the
    // vertices of either moves both.
    copy->m_ownsVertices = 0;
    copy->m_work = HeapArray<ScreenVertex>(m_vertexCount);
    copy->m_corners = HeapArray<ScreenVertex*>(3 * static_cast<int64_t>(m_faceCount));
    copy->m_uv = HeapArray<float>(6 * static_cast<int64_t>(m_faceCount));
    copy->m_uvWork = HeapArray<float>(6 * static_cast<int64_t>(m_faceCount));
    copy->m_faces = HeapArray<PolygonRecord>(m_faceCount);
    // HeapArray also gives null for a count of zero, so a null array means failure only when there
    // is something to hold.
    if (m_faceCount > 0 && (!copy->m_corners || !copy->m_uv || !copy->m_uvWork || !copy->m_faces ||
                            (m_vertexCount > 0 && !copy->m_work))) {
        copy->Release();
        delete copy;
        return nullptr;
    }
    copy->m_faceCount = m_faceCount;
    if (m_faceCount > 0) std::memcpy(copy->m_uv, m_uv, 6 * sizeof(float) * m_faceCount);
    for (int32_t f = 0; f < m_faceCount; ++f) {
        PolygonRecord& to = copy->m_faces[f];
        const PolygonRecord& from = m_faces[f];
        std::memset(&to, 0, sizeof to);
        to.vertexCount = 3;
        to.vertices = copy->m_corners + 3 * f;
        to.flags = from.flags;
        to.texture = from.texture;
        to.next = nullptr;
        // m_uvWork is still unfilled here; DrawMesh fills it from m_uv before submitting the
        // faces.
        to.coords = copy->m_uvWork + 6 * f;
        for (int k = 0; k < 3; ++k) {
            // The same slot number of the new work area as the source's corner had in its own.
            const ScreenVertex* slot = m_corners[3 * f + k];
            // A corner 14 slots into the source's work area becomes slot 14 of the copy's; copying
            // the pointer itself would tie the new faces to the source's area. A null corner
            // becomes slot 0.
            const ptrdiff_t index = slot ? slot - m_work : 0;
            copy->m_corners[3 * f + k] = copy->m_work + index;
        }
    }
    copy->m_radius = m_radius;
    std::memcpy(copy->m_halfExtents, m_halfExtents, sizeof m_halfExtents);
    copy->m_top = m_top;
    return copy;
}

void ModelMesh::GetBox(float smallest[3], float largest[3]) const {
    for (int a = 0; a < 3; ++a) smallest[a] = largest[a] = m_vertexCount > 0 ? m_vertices[a] : 0.0f;
    for (int32_t i = 1; i < m_vertexCount; ++i) {
        const float* v = m_vertices + 3 * i;
        for (int a = 0; a < 3; ++a) {
            if (v[a] < smallest[a]) smallest[a] = v[a];
            if (v[a] > largest[a]) largest[a] = v[a];
        }
    }
}

void ModelMesh::GetBoxCentre(float centre[3]) const {
    float lo[3], hi[3];
    GetBox(lo, hi);
    for (int a = 0; a < 3; ++a) centre[a] = (lo[a] + hi[a]) * 0.5f;
}

// Hands back the old box centre, so the caller can place the mesh where it was. An empty mesh
// gives zeros.
void ModelMesh::Centre(float centre[3]) {
    GetBoxCentre(centre);
    for (int32_t i = 0; i < m_vertexCount; ++i)
        for (int a = 0; a < 3; ++a) m_vertices[3 * i + a] -= centre[a];
}

// The sphere sits at the box centre and reaches the farthest vertex, not the box corner. Vertices
// (0,0,0), (4,0,0) and (0,2,0) give centre (2,1,0), half extents (2,1,0) and a distance of about
// 2.24 before scaling.
void ModelMesh::GetSphere(CollisionSphere* sphere) const {
    float lo[3], hi[3];
    GetBox(lo, hi);
    for (int a = 0; a < 3; ++a) {
        sphere->m_centre[a] = (lo[a] + hi[a]) * 0.5f;
        sphere->m_halfExtents[a] = hi[a] - sphere->m_centre[a];
    }
    float largest = 0.0f;
    for (int32_t i = 0; i < m_vertexCount; ++i) {
        const float* v = m_vertices + 3 * i;
        const float d =
            Length(v[0] - sphere->m_centre[0], v[1] - sphere->m_centre[1], v[2] - sphere->m_centre[2]);
        if (d > largest) largest = d;
    }
    sphere->m_radius = kCollisionRadiusScale * largest;
}

// Half extents are the largest distances from the origin, not half the box: x from -3 to 5 gives
// 5, where GetSphere gives 4. m_top starts at the first vertex, so a mesh wholly below the origin
// keeps a negative top.
void ModelMesh::ComputeExtents() {
    m_radius = 0.0f;
    for (float& h : m_halfExtents) h = 0.0f;
    m_top = m_vertexCount > 0 ? m_vertices[1] : 0.0f;
    for (int32_t i = 0; i < m_vertexCount; ++i) {
        const float* v = m_vertices + 3 * i;
        const float d = Length(v[0], v[1], v[2]);
        if (d > m_radius) m_radius = d;
        for (int a = 0; a < 3; ++a)
            if (std::fabs(v[a]) > m_halfExtents[a]) m_halfExtents[a] = std::fabs(v[a]);
        if (v[1] > m_top) m_top = v[1];
    }
}
