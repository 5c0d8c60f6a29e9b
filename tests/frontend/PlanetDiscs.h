#pragma once
// What the system view has drawn of each planet of the current system: the canvas pixels inside its
// drawn disc (its radius at its centre's depth, kept in from the rim, where the globe's faces cut the
// circle).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "frontend/Campaign.h"
#include "frontend/CanvasScene.h"
#include "frontend/SystemView.h"
#include "platform/display2d/Surface8.h"
#include "render/ModelArt.h"

constexpr float kInsideRim = 0.8f; // of a planet's drawn radius: inside the globe's faces

// One list of pixels per planet, the star (entry 0) left empty; every planet has its model.
inline void PlanetDiscPixels(SystemView& view, std::vector<std::vector<uint8_t>>* out) {
    const plat::Surface8& canvas = *view.m_canvas->m_surface;
    view.m_camera.Rebuild();
    BeginCanvasScene(canvas.Width(), canvas.Height());
    const StarSystem& system = *gCampaign->GetSystem(gCampaign->currentSystem);
    out->assign(system.planets.size(), {});
    for (size_t j = 1; j < system.planets.size(); ++j) {
        const ModelArt* model = system.planets[j]->model;
        const Matrix34& m = model->m_modelMatrix;
        const float centre[3] = {m.m[0][3], m.m[1][3], m.m[2][3]};
        const float rim[3] = {centre[0] + ModelRadius(model), centre[1], centre[2]};
        float c[3], e[3];
        ASSERT_TRUE(ProjectCanvasPoint(centre, c) && ProjectCanvasPoint(rim, e));
        const float r = kInsideRim * std::hypot(e[0] - c[0], e[1] - c[1]);
        for (int32_t y = 0; y < canvas.Height(); ++y)
            for (int32_t x = 0; x < canvas.Width(); ++x)
                if (std::hypot(static_cast<float>(x) - c[0], static_cast<float>(y) - c[1]) < r)
                    (*out)[j].push_back(canvas.At(x, y));
    }
}
