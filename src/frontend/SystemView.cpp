/*
 * Runs the campaign map's planet window: its camera, its drawing and its mouse selection. Tick
 * measures the time gone, turns the planets, advances the camera's flight and renders into
 * m_canvas, which Draw then lays over the map's background. SelectSystem only starts the fly-out;
 * Tick makes the pending system current when that ends and starts the fly-in. The selected system
 * and planet are kept in gCampaign, which may be null, while m_state and m_pendingSystem tell the
 * stages of the flight apart.
 */
#include "frontend/SystemView.h"

#include "frame/Control.h"
#include "frontend/Campaign.h"
#include "frontend/CanvasScene.h"
#include "frontend/GalaxyMap.h"
#include "frontend/MissionPanel.h"
#include "platform/clock/Clock.h"
#include "platform/display2d/Surface8.h"
#include "platform/process/CrtRandom.h"

SystemView* gSystemView = nullptr;

namespace {

uint32_t gFrameClock = 0; // the tick count of the last frame; 0 for none

struct CameraPreset {
    float eye[3];
    int16_t yaw, pitch;
};
constexpr CameraPreset kFinalNear{{-254.0f, 236.0f, -1091.0f}, 108, 168};
constexpr CameraPreset kOtherNear{{-390.0f, 490.0f, -1285.0f}, 90, 148};
constexpr float kFinalFlyInZ = -3818.5f, kOtherFlyInZ = -4497.5f;
constexpr int32_t kFinalSystemEntries = 2; // a star and one planet
constexpr int32_t kFlyOutSpreadX = 800, kFlyOutYawSpread = 90;
constexpr float kFlyOutZ = 1285.0f;

bool IsFinalSystem(int32_t system) {
    const StarSystem* s = gCampaign ? gCampaign->GetSystem(system) : nullptr;
    return s && s->planetCount == kFinalSystemEntries;
}

// Entry 0 of a system is its star, so planet 1 is the first that can be selected. The map and the
// panel are told last because they are to show the new selection.
void MakeCurrent(int32_t system) {
    if (!gCampaign) return;
    gCampaign->currentSystem = system;
    gCampaign->currentPlanet = 1;
    if (gGalaxyMap) gGalaxyMap->PressCurrentSystem();
    if (gMissionPanel) gMissionPanel->Refresh();
}

} // namespace

void ResetSystemViewClock() {
    gFrameClock = 0;
}

void PlaceNearView(CampaignCamera& camera, int32_t system) {
    const CameraPreset& p = IsFinalSystem(system) ? kFinalNear : kOtherNear;
    camera.Set(p.eye[0], p.eye[1], p.eye[2], p.yaw, p.pitch, 0);
}

SystemView::SystemView(int32_t width, int32_t height) : Picture(width, height, 1) {
    PlaceNearView(m_camera, gCampaign ? gCampaign->currentSystem : 0);
    m_canvas = new Picture(width, height, 1);
    // Pixels left at the clear colour are not copied, which lets the map's background show between
    // the planets.
    m_canvas->m_keyIndex = kCanvasClear;
    m_canvas->SetTransparency(kPictureKeyed);
    // One entry per pixel of the view, handed to the rasterizer with every frame.
    m_maskBuffer.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    // The planets change every frame over the map's background: what lies below is drawn again.
    m_repaintBelow = 1;
    if (gDispatcher) {
        gDispatcher->AddTickMethod(this, static_cast<TickMethod>(&SystemView::Tick), 0);
        gDispatcher->AddMouseRegion(this, &m_rect, kEventButtonDown,
                                    static_cast<MouseMethod>(&SystemView::OnLeftDown), 0);
    }
}

SystemView::~SystemView() {
    // The dispatcher holds this object and the address of m_rect, so both registrations must go
    // before the memory does.
    if (gDispatcher) gDispatcher->RemoveOwner(this, 0);
    delete m_canvas;
}

int32_t SystemView::Tick(int32_t) {
    const uint32_t now = plat::NowMs();
    // The unsigned difference stays right when the millisecond count wraps: from 0xFFFFFFF0 to
    // 0x10 gives 32.
    const int32_t elapsed = gFrameClock == 0 ? 1 : static_cast<int32_t>(now - gFrameClock);
    gFrameClock = now;
    if (gCampaign) gCampaign->AdvancePlanetSpin(static_cast<float>(elapsed));
    // A glide ends twice per journey. With a system pending it was the fly-out, and the fly-in
    // follows with m_state still gliding; with -1 it was the fly-in, and the camera rests.
    if (m_state == kCameraGliding && m_camera.StepGlide(elapsed, false) == kGlideEnded) {
        if (m_pendingSystem < 0) {
            m_state = kCameraAtRest;
        } else {
            const int32_t system = m_pendingSystem;
            m_pendingSystem = -1;
            MakeCurrent(system);
            // The fly-in: from far behind the near view, only the eye's depth changes.
            const CameraPreset& p = IsFinalSystem(system) ? kFinalNear : kOtherNear;
            m_camera.Set(p.eye[0], p.eye[1], IsFinalSystem(system) ? kFinalFlyInZ : kOtherFlyInZ, p.yaw,
                         p.pitch, 0);
            m_camera.StartGlide(p.eye, 0, p.pitch, p.yaw, kFlyInMs);
        }
    }
    Render();
    Invalidate();
    return 1;
}

void SystemView::Render() {
    if (!m_canvas->m_surface) return;
    plat::Surface8& surface = *m_canvas->m_surface;
    // Cleared before the system is looked up, so that without one the view is empty instead of
    // keeping the last frame.
    surface.Fill(nullptr, kCanvasClear);
    const int32_t width = surface.Width(), height = surface.Height();
    BeginCanvasScene(width, height);
    m_camera.Rebuild();
    StarSystem* system = gCampaign ? gCampaign->GetSystem(gCampaign->currentSystem) : nullptr;
    if (!system) return;
    // Draw is given no surface; the pixels are written by RasterizeCanvasScene, which therefore
    // has to come after all the planets. Counting from 1 leaves out the star.
    for (size_t j = 1; j < system->planets.size(); ++j) system->planets[j]->Draw();
    plat::Surface8::Locked locked{};
    if (!surface.Lock(&locked)) return;
    RasterizeCanvasScene(locked.px, locked.pitch, width, height, m_maskBuffer.data());
    surface.Unlock();
    surface.Touch();
}

int32_t SystemView::Draw(plat::Surface8* target, int32_t unused0, int32_t unused1, const ScreenBox* clip) {
    m_canvas->MoveTo(m_rect.left, m_rect.top, 0);
    m_canvas->Draw(target, unused0, unused1, clip);
    if (m_state != kCameraAtRest || !gCampaign || IsFinalSystem(gCampaign->currentSystem)) return 1;
    // The box is placed by the view as it was last rendered.
    m_camera.Rebuild();
    BeginCanvasScene(m_rect.right - m_rect.left, m_rect.bottom - m_rect.top);
    if (const Planet* planet = gCampaign->GetPlanet(gCampaign->currentSystem, gCampaign->currentPlanet))
        planet->DrawSelectionBox(m_rect.left, m_rect.top, m_rect.right - m_rect.left,
                                 m_rect.bottom - m_rect.top);
    return 1;
}

int32_t SystemView::OnLeftDown(int32_t x, int32_t y, uint32_t, int32_t) {
    StarSystem* system = gCampaign ? gCampaign->GetSystem(gCampaign->currentSystem) : nullptr;
    if (!system) return 1;
    // The camera and the scene size are set up again as for rendering, so the hit test works with
    // the view as it stands now.
    m_camera.Rebuild();
    BeginCanvasScene(m_rect.right - m_rect.left, m_rect.bottom - m_rect.top);
    // With 4 entries this tries 3, 2, 1 and never the star at 0. The first hit ends the search;
    // the depth it reports is not compared.
    for (size_t j = system->planets.size(); j-- > 1;) {
        float depth = 0;
        if (!system->planets[j]->HitTest(x - m_rect.left, y - m_rect.top, &depth)) continue;
        gCampaign->currentPlanet = static_cast<int32_t>(j);
        if (gMissionPanel) gMissionPanel->Refresh();
        break;
    }
    return 1;
}

void SystemView::SelectSystem(int32_t system) {
    if (!gCampaign || !gCampaign->GetSystem(system)) return;
    if (m_state == kCameraGliding) {
        // A second choice while flying: there at once, with the standard camera.
        MakeCurrent(system);
        // Dropping the pending system keeps a later glide's end from switching back to the earlier
        // choice.
        m_pendingSystem = -1;
        m_camera.m_moveState = kCameraAtRest;
        m_camera.Set(kOtherNear.eye[0], kOtherNear.eye[1], kOtherNear.eye[2], kOtherNear.yaw,
                     kOtherNear.pitch, 0);
        m_state = kCameraAtRest;
        return;
    }
    m_state = kCameraGliding;
    m_pendingSystem = system;
    // A random place to fly to: x lies within 400 of the near view's, so a draw of 1000 gives 200
    // - 400 - 390 = -590. The yaw is drawn from 0 to 89.
    const float x =
        static_cast<float>(plat::CrtRand() % kFlyOutSpreadX - kFlyOutSpreadX / 2) + kOtherNear.eye[0];
    const auto yaw = static_cast<int16_t>(plat::CrtRand() % kFlyOutYawSpread);
    const float target[3] = {x, kOtherNear.eye[1], kFlyOutZ};
    m_camera.StartGlide(target, m_camera.m_roll, kOtherNear.pitch, yaw, kFlyOutMs);
}
