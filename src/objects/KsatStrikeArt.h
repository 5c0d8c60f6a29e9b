#pragma once
#include <cstdint>

#include "render/Art.h"
#include "render/Glide2D.h"
#include "render/PolygonRecord.h"

// The strike's beam: a strip built in screen space each frame, stretched over the view's height,
// turned against half the camera's roll and bulging toward the eye like a half cylinder, its colour
// running from the rim to a flickering core.
class KsatStrikeArt : public Art {
public:
    static constexpr int32_t kPoints = 14;
    static constexpr int32_t kQuads = 6;

    KsatStrikeArt();
    Art* Clone() const override;
    void Draw() override;
    // The model outline: two rows of seven points across the width, at the bottom and the top.
    void SetSize(float width, float height);

    float m_points[kPoints][3] = {};
    ScreenVertex m_screen[kPoints] = {};
    Polygon2D m_quads[kQuads] = {};
    float m_width = 0.0f;
    float m_height = 0.0f;
};
