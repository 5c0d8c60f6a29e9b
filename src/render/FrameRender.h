#pragma once
#include <cstdint>

// The frame's render lists and the current camera, in the order the mission frame drives them.
// Stand-in: built with the renderer's view projection. The integer edges, aspect and focal length come
// with it.
struct ViewWindow {
    float centreX, centreY, widthScale, heightScale;
    float top, bottom, left, right;
};
void SetViewProjection(ViewWindow* view, float centreX, float centreY, float widthScale, float heightScale,
                       float top, float bottom, float left, float right);
extern ViewWindow gViewWindow;

void ResetRenderPools();
void ResetDLights();
void ResetShadowLists();
void ClearPendingGlideSprites();
void ClipPolygonsToWindow();
int32_t FrameHas2DPolygonsOrRects();
void MarkPolygonsInScreenRects();
void GlideDrawSpriteList();
void GlideDrawPolyList();
void DrawShadowPolygons();
void DrawLightSpots();
void DrawLightPolygons();
void DrawPendingGlideSprites();
void ResetPolyList2D();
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
