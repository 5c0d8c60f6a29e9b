#pragma once
#include <cstdint>

#include "render/Art.h"
#include "render/PolygonRecord.h"

// The look of a spline segment: a three-sided tube along a cubic Bezier curve, nine rings of three
// corners whose distance from the curve wobbles by the machine's own generator (drawing only).
class SplineArt : public Art {
public:
    static constexpr int32_t kRings = 9;
    static constexpr int32_t kVertices = 3 * kRings;
    static constexpr int32_t kTriangles = 6 * (kRings - 1);

    SplineArt();
    SplineArt(const SplineArt& prototype);
    Art* Clone() const override { return new SplineArt(*this); }
    void Draw() override {}
    // The tube through the curve of p0 to p3, its rings spanned by the three radial vectors a, b, c.
    void DrawBeam(const float* p0, const float* p1, const float* p2, const float* p3, const float* a,
                  const float* b, const float* c);

    float m_vertices[kVertices * 3] = {};

private:
    void BuildFaces();

    ScreenVertex m_work[kVertices];
    ScreenVertex* m_corners[kTriangles * 3];
    PolygonRecord m_faces[kTriangles];
    float m_segmentUv[18] = {};
    float m_uv[kTriangles * 6] = {};
    const TextureImage* m_texture = nullptr;
};
