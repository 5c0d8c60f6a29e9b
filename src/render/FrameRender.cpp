#include "render/FrameRender.h"

#include <cmath>

#include "frame/Display.h"

ViewWindow gViewWindow;

void SetViewProjection(ViewWindow* view, float centreX, float centreY, float widthScale, float heightScale,
                       float top, float bottom, float left, float right) {
    *view = ViewWindow{
        centreX,
        centreY,
        widthScale,
        heightScale,
        top,
        bottom,
        left,
        right,
        static_cast<int32_t>(top),
        static_cast<int32_t>(bottom),
        static_cast<int32_t>(left),
        static_cast<int32_t>(right),
        heightScale * 4 / (widthScale * 3),
        static_cast<float>(widthScale * 0.5 /
                           std::tan(static_cast<long double>(gHalfFieldOfView) * 0.01745330555555556))};
}

void MarkPolygonsInScreenRects() {
    MarkPolygonsInScreenRects(gFramePolygonList);
}

// Stand-in: built with the renderer's frame lists. ResetDLights and FrameHas2DPolygonsOrRects.
void ResetDLights() {}
int32_t FrameHas2DPolygonsOrRects() {
    return 0;
}
