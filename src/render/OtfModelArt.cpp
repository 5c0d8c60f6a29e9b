/*
 * Keeps one mesh whose buffers are sized at construction and then refilled without further
 * allocation. SetGeometry copies a source's faces and texture coordinates, borrows its vertex
 * positions and points the corners at this mesh's own work slots; Clear drops the geometry but
 * keeps the buffers. Because the positions are borrowed, the source's vertex array must outlive
 * its use here.
 */
#include "render/OtfModelArt.h"

#include <cstring>

OtfModelArt::OtfModelArt(int16_t vertexCapacity, int16_t faceCapacity)
    : ModelArt("otfChar"), m_vertexCapacity(vertexCapacity < 0 ? 0 : vertexCapacity),
      m_faceCapacity(faceCapacity < 0 ? 0 : faceCapacity) {
    ModelMesh* mesh = new ModelMesh("aa");
    if (!mesh) return;
    mesh->m_ownsVertices = 0;
    const uint32_t faces = static_cast<uint32_t>(m_faceCapacity);
    if (m_vertexCapacity > 0)
        mesh->m_work = static_cast<ScreenVertex*>(GameAlloc(m_vertexCapacity * sizeof(ScreenVertex)));
    if (faces > 0) {
        mesh->m_faces = static_cast<PolygonRecord*>(GameAlloc(faces * sizeof(PolygonRecord)));
        mesh->m_corners = static_cast<ScreenVertex**>(GameAlloc(3 * faces * sizeof(ScreenVertex*)));
        mesh->m_uv = static_cast<float*>(GameAlloc(6 * faces * sizeof(float)));
        mesh->m_uvWork = static_cast<float*>(GameAlloc(6 * faces * sizeof(float)));
    }
    // A null buffer counts as a failure only where its capacity is above zero.
    if ((m_vertexCapacity > 0 && !mesh->m_work) ||
        (faces > 0 && (!mesh->m_faces || !mesh->m_corners || !mesh->m_uv || !mesh->m_uvWork))) {
        // Without its buffers the node keeps no room at all: it draws nothing and takes nothing.
        mesh->Release();
        // Release has freed the name while the record stays in use, so the pointer must not be
        // seen by a later release.
        mesh->m_name = nullptr;
        m_vertexCapacity = m_faceCapacity = 0;
    }
    // After a failed allocation the capacity is 0 and the loop touches nothing. Otherwise each
    // face gets its fixed share of the buffers: face 2 takes corners 6 to 8 and coordinates 12 to
    // 17.
    for (int32_t f = 0; f < m_faceCapacity; ++f) {
        PolygonRecord& p = mesh->m_faces[f];
        std::memset(&p, 0, sizeof p);
        p.vertexCount = 3;
        p.vertices = mesh->m_corners + 3 * f;
        p.coords = mesh->m_uvWork + 6 * f;
    }
    SetMesh(mesh);
}

Art* OtfModelArt::Clone() const {
    OtfModelArt* copy = new OtfModelArt(m_vertexCapacity, m_faceCapacity);
    if (copy) copy->m_drawFlags = m_drawFlags;
    return copy;
}

// All the tests come before the first write, so a refused source leaves the current geometry
// whole.
bool OtfModelArt::SetGeometry(const ModelMesh* source) {
    ModelMesh* mesh = m_mesh;
    if (!mesh || !source || source->m_vertexCount > m_vertexCapacity ||
        source->m_faceCount > m_faceCapacity || source->m_vertexCount < 0 || source->m_faceCount < 0)
        return false;
    mesh->m_vertices = source->m_vertices;
    mesh->m_ownsVertices = 0;
    mesh->m_vertexCount = source->m_vertexCount;
    mesh->m_faceCount = source->m_faceCount;
    mesh->m_radius = source->m_radius;
    std::memcpy(mesh->m_halfExtents, source->m_halfExtents, sizeof mesh->m_halfExtents);
    mesh->m_top = source->m_top;
    for (int32_t f = 0; f < source->m_faceCount; ++f) {
        PolygonRecord& p = mesh->m_faces[f];
        // Count and lists are set anew on each call, since clipping in an earlier draw may have
        // redirected them.
        p.vertexCount = 3;
        p.vertices = mesh->m_corners + 3 * f;
        p.coords = mesh->m_uvWork + 6 * f;
        p.flags = source->m_faces[f].flags;
        p.texture = source->m_faces[f].texture;
    }
    if (source->m_faceCount > 0)
        std::memcpy(mesh->m_uv, source->m_uv, 6 * sizeof(float) * source->m_faceCount);
    // Corners are pointers into the source's work slots and cannot be copied as they are, or this
    // mesh would draw from slots its own transform does not fill. A corner at the source's slot 5
    // becomes slot 5 here.
    for (int32_t c = 0; c < 3 * source->m_faceCount; ++c) {
        // The slot of the same number in this mesh's own work area; a stray corner takes slot 0.
        ptrdiff_t slot = source->m_corners[c] ? source->m_corners[c] - source->m_work : 0;
        if (slot < 0 || slot >= source->m_vertexCount) slot = 0;
        mesh->m_corners[c] = mesh->m_work + slot;
    }
    return true;
}

void OtfModelArt::Clear() {
    if (!m_mesh) return;
    m_mesh->m_faceCount = 0;
    m_mesh->m_vertexCount = 0;
    m_mesh->m_vertices = nullptr;
    m_mesh->m_top = 0.0f;
}

// Reaches only the faces now in use, and SetGeometry overwrites the textures with the source's, so
// call this after it.
void OtfModelArt::SetMaterial(const ModelTexture* texture) {
    if (!m_mesh) return;
    for (int32_t f = 0; f < m_mesh->m_faceCount; ++f) m_mesh->m_faces[f].texture = texture;
}
