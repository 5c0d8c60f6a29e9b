#pragma once
#include <cstdint>

#include "render/RenderPools.h"

// The frame's render lists and the current camera, in the order the mission frame drives them.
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
void ResetShadowLists();
void ClearPendingGlideSprites();
int32_t FrameHas2DPolygonsOrRects();
// The frame's list against the rectangles of the glows.
void MarkPolygonsInScreenRects();
// The frame's list (gFramePolygonList) through the card.
void GlideDrawSpriteList();
// The frame's 2D polygon list.
void GlideDrawPolyList();
void DrawShadowPolygons();
void DrawLightSpots();
void DrawLightPolygons();
void DrawPendingGlideSprites();
void ResetPolyList2D();
// The pixels x0..x1, y0..y1 inclusive in a palette colour at 1/w 0.5.
void GlideFillRect2D(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour);

class BasicObject;
// The current camera: it fills the visible-squares list. The eye camera sits in the local tank;
// the attached and tank views follow an object.
// The kinds of camera a mission has, one camera of each.
enum CameraKind : int32_t {
    kMountedView = 0, // the eye camera on the tank
    kObjectView = 1,
    kFreeView = 2,
    kAttachedView = 3,
    kTargetView = 4,
    kObjectEyeView = 5,
    kChaseView = 6,
};

// Stand-in: built with the cameras. Only what the frame reads so far.
class CameraView {
public:
    virtual ~CameraView() = default;
    virtual void Apply();
    int32_t m_type = 0;
    int32_t m_isEye = 0;
    BasicObject* m_followed = nullptr;
    float m_position[3] = {65536.0f, 0.0f, 65536.0f};
    int16_t m_yaw = 0;
};
extern CameraView* gCurrentCamera;
