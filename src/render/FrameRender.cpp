#include "render/FrameRender.h"

#include "world/WorldGrid.h"

ViewWindow gViewWindow;
CameraView* gCurrentCamera = nullptr;

// Stand-in: built with the renderer's view projection. Only the view window is kept so far.
void SetViewProjection(ViewWindow* view, float centreX, float centreY, float widthScale, float heightScale,
                       float top, float bottom, float left, float right) {
    *view = ViewWindow{centreX, centreY, widthScale, heightScale, top, bottom, left, right};
}

// Stand-in: built with the renderer's frame lists. Every routine from ResetRenderPools to GlideFillRect2D.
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

// Stand-in: built with the cameras. Only the visible squares are found; no view matrix yet.
void CameraView::Apply() {
    GetSquaresInViewCone(m_position[0], m_position[2], m_yaw);
}
