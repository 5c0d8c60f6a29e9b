/*
 * Builds and submits a textured three-sided tube along a cubic curve. The constructors lay out
 * what stays fixed, the texture coordinates and the corner pointers into the object's own work
 * vertices. DrawBeam then refills the vertices, coordinates and polygon records on each call and
 * submits them together. Draw does nothing, because the tube needs curve points that its caller
 * has to supply.
 */
#include "objects/SplineArt.h"

#include "frame/Display.h"
#include "objects/BeamTextures.h"
#include "objects/BezierTable.h"
#include "objects/LocalRandom.h"
#include "render/ModelSubmit.h"
#include "render/ViewMatrix.h"

namespace {

constexpr uint32_t kTubeFlags = 29; // textured, perspective, depth tested and written
constexpr float kMostWobble = 28.0f;
constexpr float kLocalRandomTop = 32767.0f;
constexpr int32_t kViewDistanceMargin = 1024;
// The six triangles between two rings, as (ring, corner) pairs: 0 the nearer ring, 1 the farther.
constexpr int32_t kSegmentCorners[6][3][2] = {{{0, 0}, {0, 1}, {1, 0}}, {{1, 1}, {1, 0}, {0, 1}},
                                              {{0, 1}, {0, 2}, {1, 1}}, {{1, 2}, {1, 1}, {0, 2}},
                                              {{0, 2}, {0, 0}, {1, 2}}, {{1, 0}, {1, 2}, {0, 0}}};

} // namespace

SplineArt::SplineArt() : m_texture(LoadBeamTexture("spline.bmp")) {
    // The last texel's index; without a texture both are 0 and every coordinate falls on 0.
    const float w = m_texture ? static_cast<float>(m_texture->width - 1) : 0.0f;
    const float h = m_texture ? static_cast<float>(m_texture->height - 1) : 0.0f;
    // Per face pair: (0, 0), (0, h), (w, 0) and (w, h), (w, 0), (0, h).
    const float pair[12] = {0, 0, 0, h, w, 0, w, h, w, 0, 0, h};
    for (int32_t i = 0; i < 18; ++i) m_segmentUv[i] = pair[i % 12];
    // Six floats a triangle: even triangles take floats 0 to 5 of the pair, odd ones 6 to 11.
    for (int32_t t = 0; t < kTriangles; ++t)
        for (int32_t k = 0; k < 6; ++k) m_uv[6 * t + k] = m_segmentUv[6 * (t % 2) + k];
    BuildFaces();
}

// The corner pointers are built anew, not copied, because they must point into this object's
// m_work and not the prototype's. The texture is shared.
SplineArt::SplineArt(const SplineArt& prototype) : Art(prototype), m_texture(prototype.m_texture) {
    for (int32_t i = 0; i < kVertices * 3; ++i) m_vertices[i] = prototype.m_vertices[i];
    for (int32_t i = 0; i < 18; ++i) m_segmentUv[i] = prototype.m_segmentUv[i];
    for (int32_t i = 0; i < kTriangles * 6; ++i) m_uv[i] = prototype.m_uv[i];
    BuildFaces();
}

void SplineArt::BuildFaces() {
    for (int32_t segment = 0; segment < kRings - 1; ++segment)
        for (int32_t f = 0; f < 6; ++f)
            for (int32_t k = 0; k < 3; ++k) {
                // Segment 2, face 1, corner 0 has the pair (1, 1): ring 3, corner 1, so
                // m_corners[39] points at m_work[10].
                const int32_t ring = segment + kSegmentCorners[f][k][0];
                m_corners[3 * (6 * segment + f) + k] = m_work + 3 * ring + kSegmentCorners[f][k][1];
            }
}

void SplineArt::DrawBeam(const float* p0, const float* p1, const float* p2, const float* p3, const float* a,
                         const float* b, const float* c) {
    const float* radial[3] = {a, b, c};
    for (int32_t i = 0; i < kRings; ++i) {
        const float* wt = gBezierWeights[i];
        float centre[3];
        for (int r = 0; r < 3; ++r) centre[r] = wt[0] * p0[r] + wt[1] * p1[r] + wt[2] * p2[r] + wt[3] * p3[r];
        // One draw serves the whole ring, so it swells or shrinks without losing its shape; a draw
        // of 16384 gives about 14 units. The local generator leaves the shared random table
        // untouched, since drawing differs between machines.
        const float wobble = static_cast<float>(LocalRandom()) * kMostWobble / kLocalRandomTop;
        for (int32_t k = 0; k < 3; ++k)
            for (int r = 0; r < 3; ++r) m_vertices[3 * (3 * i + k) + r] = centre[r] + wobble * radial[k][r];
    }
    for (int32_t t = 0; t < kTriangles; ++t) {
        // The submission divides the pairs by depth where they stand: each draw starts from the table.
        for (int32_t k = 0; k < 6; ++k) m_uv[6 * t + k] = m_segmentUv[6 * (t % 2) + k];
        PolygonRecord& face = m_faces[t];
        // Cleared first so that nothing the last submission left in the record carries over.
        face = PolygonRecord{};
        face.vertexCount = 3;
        face.vertices = m_corners + 3 * t;
        face.flags = kTubeFlags;
        face.coords = m_uv + 6 * t;
        face.texture = m_texture;
    }
    SubmitModelPolygons(&gViewMatrix, kTubeFlags, static_cast<float>(gViewDistance - kViewDistanceMargin),
                        nullptr, 0.0f, m_vertices, m_work, kVertices, m_faces, kTriangles, nullptr, nullptr);
}
