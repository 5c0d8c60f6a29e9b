/*
 * Fills the projection record the 3D view works from and passes the frame's polygon list and glow
 * state on to the 2D list code.
 */
#include "render/FrameRender.h"

#include <cmath>

#include "frame/Display.h"
#include "render/DLights.h"
#include "render/PolyList2D.h"

ViewWindow gViewWindow;

// The field of view is read at the call, so a change to it needs another call. A 640 x 480 view
// gives aspect 480 * 4 / (640 * 3) = 1; a half angle of 45 degrees gives focal 320.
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

// The frame's flares and glows are what mark ground polygons for depth writes.
int32_t FrameHas2DPolygonsOrRects() {
    return gPolyList2DHead || GlowCount() > 0 ? 1 : 0;
}
