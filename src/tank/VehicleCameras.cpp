#include "tank/VehicleCameras.h"

#include "frame/SineTable.h"
#include "render/Terrain.h"
#include "units/CameraMount.h"
#include "world/Geometry.h"
#include "world/Mover.h"

namespace {

constexpr int32_t kObjectViewStartPitch = 113;
constexpr int32_t kGunKnee = -56;

// The vehicle's gun in world space: hull, head and gun; or the hull alone for a vehicle without one.
void GunInWorld(Mover* vehicle, Matrix34* out) {
    HullMatrix(vehicle, out);
    if (const CameraMount* mount = MountOf(vehicle)) {
        MultiplyMatrix34(out, out, mount->HeadMatrix());
        MultiplyMatrix34(out, out, mount->GunMatrix());
    }
}

} // namespace

MountedView::MountedView(Mover* vehicle) : m_object(vehicle), m_matrix{} {
    m_kind = kMountedView;
    SetVector3(m_offset, 0.0f, 0.0f, 40.0f);
}

void MountedView::Apply() {
    GunInWorld(m_object, &m_matrix);
    TransformPoint(&m_matrix, m_offset, m_eye);
    KeepAboveTerrain();
    int32_t yaw = 0, pitch = 0;
    MatrixToYawPitch(&m_matrix, &yaw, &pitch);
    const CameraMount* mount = MountOf(m_object);
    const int32_t lean = mount ? mount->LeanRoll() : 0;
    m_yaw = static_cast<int16_t>(yaw);
    m_pitch = static_cast<int16_t>(pitch);
    m_roll = static_cast<int16_t>(static_cast<int32_t>(0.2f * m_object->m_drawnRoll) + lean);
    // The shake moves this frame's eye only; the settled eye is kept.
    float settled[3] = {m_eye[0], m_eye[1], m_eye[2]};
    float shake[3];
    const bool shaking = GetShakeOffset(shake) == 1;
    if (shaking)
        for (int i = 0; i < 3; ++i) m_eye[i] += shake[i];
    Publish(m_roll, static_cast<int16_t>(-m_roll), true);
    if (shaking) SetVector3(m_eye, settled[0], settled[1], settled[2]);
}

ObjectView::ObjectView(Mover* vehicle) : m_object(vehicle) {
    float centre[3] = {0.0f, 0.0f, 0.0f};
    if (const CameraMount* mount = MountOf(vehicle)) mount->GetCollisionCentre(centre);
    SetVector3(m_offset, 0.0f, 0.7f * centre[1], -2.2f * centre[2]);
    m_pitch = kObjectViewStartPitch;
    m_kind = kObjectView;
}

void ObjectView::Apply() {
    ApplyTurned(0);
}

int16_t ObjectViewPitch(int32_t gunPitch) {
    const int32_t scaled = 3 * gunPitch + 168;
    return static_cast<int16_t>(gunPitch >= kGunKnee ? scaled >> 1 : scaled >> 3);
}

void ObjectView::ApplyTurned(int16_t yawOffset) {
    m_roll = 0;
    Matrix34 head;
    HullMatrix(m_object, &head);
    const CameraMount* mount = MountOf(m_object);
    if (mount) MultiplyMatrix34(&head, &head, mount->HeadMatrix());
    int32_t yaw = 0, unused = 0;
    MatrixToYawPitch(&head, &yaw, &unused);
    m_yaw = static_cast<int16_t>((yaw + yawOffset) & 0x7ff);
    m_pitch = ObjectViewPitch(mount ? mount->GunPitch() : 0);
    // Twice the offset, turned by the camera's pitch and then its heading (camera to world).
    const float v[3] = {2.0f * m_offset[0], 2.0f * m_offset[1], 2.0f * m_offset[2]};
    PlaceEyeAround(m_object->m_drawnPosition, v, kObjectViewClearance);
    Publish(0, 0, true);
}

AttachedView::AttachedView() : m_matrix{} {
    m_kind = kAttachedView;
    SetVector3(m_offset, 0.0f, 70.0f, 120.0f);
}

void AttachedView::Apply() {
    // Without a turret the frame keeps the view the last camera left.
    if (!m_object) return;
    GunInWorld(m_object, &m_matrix);
    TransformPoint(&m_matrix, m_offset, m_eye);
    const CameraMount* mount = MountOf(m_object);
    m_yaw = static_cast<int16_t>(((mount ? mount->HeadHeading() : 0) + m_object->m_drawnYaw) & 0x7ff);
    m_pitch = mount ? mount->GunPitch() : 0;
    m_roll = 0;
    // The axis flag stays as the previous camera left it.
    Publish(0, 0, false);
}
