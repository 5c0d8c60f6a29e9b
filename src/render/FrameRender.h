#pragma once
#include <cstdint>

#include "render/RenderPools.h"

// The frame's render lists, in the order the mission frame drives them.
// The frame's projection: the view's centre and size, its edges (also truncated), the factor that
// scales vertical distances, and the focal length from the field of view.
struct ViewWindow {
    float centreX, centreY, widthScale, heightScale;
    float top, bottom, left, right;
    int32_t topInt, bottomInt, leftInt, rightInt;
    float aspect, focal;
};
void SetViewProjection(ViewWindow* view, float centreX, float centreY, float widthScale, float heightScale,
                       float top, float bottom, float left, float right);
extern ViewWindow gViewWindow;

void ResetDLights();
// The decal pools back to their start and the shadow, spot and light lists emptied (render/Shadow).
void ResetShadowLists();
void ClearPendingGlideSprites();
int32_t FrameHas2DPolygonsOrRects();
// The frame's list against the rectangles of the glows.
void MarkPolygonsInScreenRects();
// The frame's list (gFramePolygonList) through the card.
void GlideDrawSpriteList();
// The frame's 2D polygon list.
void GlideDrawPolyList();
// The three decal lists of render/Shadow, after the polygon lists and before the pending sprites.
void DrawShadowPolygons();
void DrawLightSpots();
void DrawLightPolygons();
void DrawPendingGlideSprites();
void ResetPolyList2D();
// The pixels x0..x1, y0..y1 inclusive in a palette colour at 1/w 0.5.
void GlideFillRect2D(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour);
