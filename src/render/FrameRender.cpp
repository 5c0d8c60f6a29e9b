#include "render/FrameRender.h"

#include "world/WorldGrid.h"

ViewWindow gViewWindow;
CameraView* gCurrentCamera = nullptr;

void SetViewProjection(ViewWindow* view, float centreX, float centreY, float widthScale, float heightScale,
                       float top, float bottom, float left, float right) {
    *view = ViewWindow{centreX, centreY, widthScale, heightScale, top, bottom, left, right};
}

void ResetRenderPools() {}
void ResetDLights() {}
void ResetShadowLists() {}
void ClearPendingGlideSprites() {}
void ClipPolygonsToWindow() {}
int32_t FrameHas2DPolygonsOrRects() {
    return 0;
}
void MarkPolygonsInScreenRects() {}
void GlideDrawSpriteList() {}
void GlideDrawPolyList() {}
void DrawShadowPolygons() {}
void DrawLightSpots() {}
void DrawLightPolygons() {}
void DrawPendingGlideSprites() {}
void ResetPolyList2D() {}
void GlideFillRect2D(int32_t, int32_t, int32_t, int32_t, int32_t) {}

void CameraView::Apply() {
    GetSquaresInViewCone(m_position[0], m_position[2], m_yaw);
}
