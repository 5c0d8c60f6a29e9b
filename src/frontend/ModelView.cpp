/*
 * Shows a turning model by drawing it into a keyed canvas on each tick and copying that canvas to
 * the screen. The mouse handlers only note the pointer and which kind of drag is on; Tick makes
 * speeds of that, moves the model's matrix and the camera's eye, and calls Render. A drag replaces
 * the global gDispatcher with one of its own until the button is released, so BeginDrag and
 * EndDrag must pair up.
 */
#include "frontend/ModelView.h"

#include "frame/Display.h"
#include "frame/EventDispatcher.h"
#include "frame/Matrix34.h"
#include "frame/SineTable.h"
#include "frontend/CanvasScene.h"
#include "platform/clock/Clock.h"
#include "platform/display2d/Surface8.h"
#include "render/BinaryModels.h"
#include "render/ModelArt.h"
#include "render/ModelBitmapCache.h"

namespace {

// Also the canvas's key index, so pixels the model does not cover let the background through.
constexpr uint8_t kCanvasClear = 254;
constexpr int16_t kBackwards = -1024; // half a turn: the eye looks back at the model
constexpr int32_t kScreenWidth = 640, kScreenHeight = 480;
constexpr int32_t kEventMouseMove = 512, kEventLeftDown = 513, kEventLeftUp = 514;
constexpr int32_t kEventRightDown = 516, kEventRightUp = 517;

// M becomes R x M, all four columns: a translation of the model turns with it.
void TurnModel(Matrix34& m, int32_t yaw, int32_t pitch) {
    // Each turn multiplies from the left, so it goes about the view's fixed axes, however the
    // model already stands: a sideways drag still turns it about the upright axis.
    float s = SinOf(yaw), c = CosOf(yaw);
    const Matrix34 aboutY{{{c, 0, s, 0}, {0, 1, 0, 0}, {-s, 0, c, 0}}};
    MultiplyMatrix34(&m, &aboutY, &m);
    s = SinOf(pitch);
    c = CosOf(pitch);
    const Matrix34 aboutX{{{1, 0, 0, 0}, {0, c, -s, 0}, {0, s, c, 0}}};
    MultiplyMatrix34(&m, &aboutX, &m);
}

// The model's bounding radius: that of its root's mesh, the largest distance of a vertex from the
// model's origin. (The collision radius, a fifth smaller, would put the eye inside the model's reach.)
float BoundingRadius(const ModelArt* model) {
    // Without a root mesh, dividing the collision radius by its scale gives back the full radius.
    return model && model->m_mesh ? model->m_mesh->m_radius : ModelRadius(model) / kCollisionRadiusScale;
}

} // namespace

ModelView::ModelView(int32_t width, int32_t height) : Picture(width, height, 1) {
    // A stand-by distance: LoadModel sets one that suits the model's size.
    m_camera.Set(0, 0, kModelEmptyDistance, kBackwards, 0, 0);
    m_canvas = new Picture(width, height, 1);
    m_canvas->m_keyIndex = kCanvasClear;
    m_canvas->SetTransparency(kPictureKeyed);
    // The model turns every frame over the screen's background: what lies below is drawn again.
    m_repaintBelow = 1;
    if (gDispatcher) {
        gDispatcher->AddTickMethod(this, static_cast<TickMethod>(&ModelView::Tick), 0);
        gDispatcher->AddMouseRegion(this, &m_rect, kEventLeftDown,
                                    static_cast<MouseMethod>(&ModelView::OnLeftDown), 0);
        gDispatcher->AddMouseRegion(this, &m_fullScreen, kEventRightDown,
                                    static_cast<MouseMethod>(&ModelView::OnRightDown), 0);
    }
    m_fullScreen = ScreenBox{0, 0, kScreenWidth, kScreenHeight};
    // One entry for each canvas pixel, as the solid drawing gets the canvas's full width and
    // height with it.
    m_maskBuffer.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
}

ModelView::~ModelView() {
    // Deleted in the middle of a drag: the screen gets its dispatcher back.
    if (m_keptDispatcher) EndDrag();
    // This must follow EndDrag: during a drag gDispatcher is the drag's own, and the screen's
    // would keep its entries for a deleted view.
    if (gDispatcher) gDispatcher->RemoveOwner(this, 0);
    delete m_canvas;
    if (m_model) DestroyModelTree(m_model);
}

int32_t ModelView::LoadModel(const char* file) {
    m_pitchSpeed = 0;
    m_zoomSpeed = 0.0f;
    // At 5 of 2048 steps a tick, a full turn takes about 410 ticks.
    m_yawSpeed = kModelTurnSpeed;
    ClearModel();
    ResetModelBitmapCache();
    if (!file || !LoadDisplayModel(&m_model, file, -1) || !m_model) {
        m_model = nullptr;
        FreeModelBitmapCache();
        return 0;
    }
    m_model->m_directDraw = 1;
    // A model of radius 100 is seen from 280, inside the zoom's limits of 200 and 1000.
    m_camera.Set(0, 0, kModelViewDistance * BoundingRadius(m_model), kBackwards, 0, 0);
    FreeModelBitmapCache();
    return 1;
}

int32_t ModelView::ClearModel() {
    if (m_model) DestroyModelTree(m_model);
    m_model = nullptr;
    Invalidate();
    return 1;
}

int32_t ModelView::Draw(plat::Surface8* target, int32_t unused0, int32_t unused1, const ScreenBox* clip) {
    if (!m_model) return 0;
    // The canvas holds the image, so it follows the view's rectangle at each draw.
    m_canvas->MoveTo(m_rect.left, m_rect.top, 0);
    m_canvas->Draw(target, unused0, unused1, clip);
    return 1;
}

void ModelView::BeginDrag(int32_t x, int32_t y, int32_t releaseEvent, MouseMethod release) {
    if (m_keptDispatcher || !gDispatcher) return;
    m_keptDispatcher = gDispatcher;
    gDispatcher = new EventDispatcher;
    gDispatcher->AddMouseRegion(this, &m_fullScreen, kEventMouseMove,
                                static_cast<MouseMethod>(&ModelView::OnMouseMove), 0);
    // Tick is registered again here, since the kept dispatcher is no longer the current one and
    // the model must go on moving during the drag.
    gDispatcher->AddTickMethod(this, static_cast<TickMethod>(&ModelView::Tick), 0);
    gDispatcher->AddMouseRegion(this, &m_fullScreen, releaseEvent, release, 0);
    // Either button stops the turning. A right drag never sets these speeds again, so the model
    // stays still after it.
    m_yawSpeed = 0;
    m_pitchSpeed = 0;
    // Both positions start at the press, so the first difference is 0 and the model does not jump.
    m_previousX = m_currentX = x;
    m_previousY = m_currentY = y;
    m_zoomSpeed = 0.0f;
    m_lastSample = 0;
}

void ModelView::EndDrag() {
    if (!m_keptDispatcher) return;
    // The release being routed comes through the drag's dispatcher: it goes only after the screen's
    // is back.
    EventDispatcher* drag = gDispatcher;
    drag->RemoveOwner(this, 0);
    gDispatcher = m_keptDispatcher;
    m_keptDispatcher = nullptr;
    delete drag;
}

int32_t ModelView::OnLeftDown(int32_t x, int32_t y, uint32_t, int32_t) {
    // Only the first button's release is registered with the drag, so a second press must not set
    // its flag.
    if (m_keptDispatcher) return 1;
    m_rotating = 1;
    BeginDrag(x, y, kEventLeftUp, static_cast<MouseMethod>(&ModelView::OnLeftUp));
    return 1;
}

int32_t ModelView::OnRightDown(int32_t x, int32_t y, uint32_t, int32_t) {
    if (m_keptDispatcher) return 1;
    m_zooming = 1;
    BeginDrag(x, y, kEventRightUp, static_cast<MouseMethod>(&ModelView::OnRightUp));
    return 1;
}

int32_t ModelView::OnMouseMove(int32_t x, int32_t y, uint32_t, int32_t) {
    // Only noted here: the speed comes from the distance between samples, not from the number of
    // move events.
    m_currentX = x;
    m_currentY = y;
    return 1;
}

int32_t ModelView::OnLeftUp(int32_t, int32_t, uint32_t, int32_t) {
    // The turning speeds are left alone, so the model keeps the spin it had at release.
    EndDrag();
    m_rotating = 0;
    return 1;
}

int32_t ModelView::OnRightUp(int32_t, int32_t, uint32_t, int32_t) {
    m_zooming = 0;
    EndDrag();
    // Unlike the spin, the zoom ends with the drag; Tick would otherwise go on adding the last
    // speed to the eye.
    m_zoomSpeed = 0.0f;
    return 1;
}

int32_t ModelView::Tick(int32_t) {
    if (!m_model) return 1;
    const float radius = BoundingRadius(m_model);
    if (m_zooming) {
        // Moving the pointer 5 pixels down gives 5 x 2 x 2 = 20 units a tick, away from the model.
        m_zoomSpeed = static_cast<float>(m_currentY - m_previousY) * kModelDragFactor * kModelZoomFactor;
        const float next = m_camera.m_eye[2] + m_zoomSpeed;
        // A step past a limit is dropped whole, not shortened: with radius 100, an eye at 990 and
        // a step of 20 stays at 990.
        if (next < kModelNearest * radius || next > kModelFarthest * radius) m_zoomSpeed = 0.0f;
    }
    if (m_rotating) {
        // 3 pixels give 6 steps of 2048, about one degree a tick.
        m_yawSpeed = static_cast<int16_t>(static_cast<float>(m_currentX - m_previousX) * kModelDragFactor);
        m_pitchSpeed = static_cast<int16_t>(static_cast<float>(m_currentY - m_previousY) * kModelDragFactor);
    }
    // The speeds follow the pointer over the last 25 ms or so, and fall to 0 while it rests.
    const uint32_t now = plat::NowMs();
    // After a sample at 1000 ms, a tick at 1016 still measures from the old position and one at
    // 1033 samples anew. The speeds were worked out above, so a new sample counts from the next
    // tick.
    if (now > m_lastSample + kModelSampleMs) {
        m_lastSample = now;
        m_previousX = m_currentX;
        m_previousY = m_currentY;
    }
    // Done with or without a drag, which is what keeps a new or released model turning.
    TurnModel(m_model->m_modelMatrix, m_yawSpeed, m_pitchSpeed);
    m_camera.m_eye[2] += m_zoomSpeed;
    m_camera.Rebuild();
    Render();
    Invalidate();
    return 1;
}

void ModelView::Render() {
    if (!m_model || !m_canvas->m_surface) return;
    plat::Surface8& surface = *m_canvas->m_surface;
    surface.Fill(nullptr, kCanvasClear);
    const int32_t width = surface.Width(), height = surface.Height();
    BeginCanvasScene(width, height);
    // Render can be called apart from Tick, so it rebuilds the camera itself before the model is
    // drawn.
    m_camera.Rebuild();
    m_model->Draw();
    // Both ways draw into the canvas just cleared. The outline's colour 251 differs from the key
    // 254, so its lines show.
    if (m_outline) {
        LockBackBuffer(&surface);
        if (surface.IsLocked()) {
            OutlineCanvasScene(kModelOutlineColour);
            UnlockBackBuffer(&surface);
        }
    } else {
        plat::Surface8::Locked locked{};
        if (!surface.Lock(&locked)) return;
        RasterizeCanvasScene(locked.px, locked.pitch, width, height, m_maskBuffer.data());
        surface.Unlock();
    }
    surface.Touch();
}
