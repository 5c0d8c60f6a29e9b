#pragma once
#include <cstdint>

#include "render/Art.h"
#include "render/PolygonRecord.h"

// The look of a flame segment: a loose cone of 36 small triangles, scattered by the machine's own
// generator (the flame may look different on every machine; it decides nothing). The shot draws it
// stretched between two points, widening, spinning and scrolling over the segment's life.
class FlameArt : public Art {
public:
    static constexpr int32_t kTriangles = 36;
    static constexpr int32_t kVertices = 3 * kTriangles;

    // The prototype's own cone, a little narrower than its copies'.
    FlameArt();
    FlameArt(const FlameArt& prototype);
    Art* Clone() const override { return new FlameArt(*this); }
    // Nothing: the shot draws the beam through DrawBeam.
    void Draw() override {}
    // The cone from start to end at a fraction f (0 to 1) of the segment's life, onto the frame's list.
    void DrawBeam(const float* start, const float* end, float f);

    float m_vertices[kVertices * 3];
    float m_uv[kVertices * 2];

private:
    void Scatter(float widening);

    ScreenVertex m_work[kVertices];
    ScreenVertex* m_corners[kVertices];
    PolygonRecord m_faces[kTriangles];
    float m_uvWork[kVertices * 2];
    const TextureImage* m_texture = nullptr;
    uint32_t m_polygonFlags = 0;
};
