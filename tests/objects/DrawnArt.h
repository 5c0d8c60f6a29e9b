#pragma once
// An art that keeps what it was drawn with: how often, and its matrix at the last draw.
#include "render/Art.h"

class DrawnArt : public Art {
public:
    Art* Clone() const override { return new DrawnArt(); }
    void Draw() override {
        ++m_draws;
        m_drawn = m_modelMatrix;
    }
    int32_t m_draws = 0;
    Matrix34 m_drawn{};
};
