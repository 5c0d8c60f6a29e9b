#include "render/OtherCameras.h"

#include "world/Mover.h"

// Stand-in: built with the target, object-eye and free cameras.
TargetView::TargetView(Mover* vehicle) : ObjectView(vehicle), m_target(vehicle) {
    m_kind = kTargetView;
}

// Stand-in: built with the target, object-eye and free cameras.
void TargetView::Apply() {
    ApplyTurned(m_orbit);
}

// Stand-in: built with the target, object-eye and free cameras.
void ObjectEyeView::Apply() {
    Publish(0, 0, true);
}

// Stand-in: built with the target, object-eye and free cameras.
void FreeView::Apply() {
    Publish(0, 0, true);
}

// Stand-in: built with the fly-around camera.
void ChaseView::Follow(const float* start, const float*, int16_t heading, float) {
    SetVector3(m_eye, start[0], start[1], start[2]);
    m_yaw = static_cast<int16_t>(heading & 0x7ff);
    m_pitch = 0;
}

// Stand-in: built with the fly-around camera.
void ChaseView::Apply() {
    KeepAboveTerrain();
    Publish(0, 0, true);
}
