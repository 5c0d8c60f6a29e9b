/*
 * Flies a bolt whose rotation is built once and then only carried along with its position. The
 * simulated matrix places the collision spheres, while the drawn matrix is rebuilt separately with
 * a spin the simulation never sees.
 */
#include "objects/LaserShot.h"

#include "objects/ParticleSpray.h"
#include "render/Art.h"
#include "world/ObjectKinds.h"
#include "world/TickLoop.h"

namespace {

// Set once the launch orientation is built; a removed bolt loses it (Remove clears the bit), so a
// bolt taken again builds its new one. The bolt has no use for the bit's meaning on other movers.
constexpr uint32_t kFlagPoseBuilt = 0x80000;
constexpr float kGlowSize = 70.0f;
constexpr int32_t kGlowPitch = 512;

} // namespace

const SprayParams kLaserGlow = {0, 0.0f, 0.0f, 0.95f, 1.0f, 0.0f, 360.0f, 0.0f, 0.0f, 10, 6, 95, 86, 6};

LaserShot::LaserShot(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount,
                     Art* art)
    : Shot(halfExtents, radius, spheres, sphereCount, art) {
    m_kind = kKindLaserShot;
}

LaserShot::LaserShot(const LaserShot* prototype) : Shot(prototype) {
    m_kind = kKindLaserShot;
}

BasicObject* CopyLaserShot(const BasicObject* prototype) {
    return new LaserShot(static_cast<const LaserShot*>(prototype));
}

void LaserShot::UpdateOrientation() {
    // While the bit is set, changes to yaw, pitch or roll do not reach the collision pose; only
    // the position column below is refreshed.
    if (!(m_flags & kFlagPoseBuilt)) {
        MakePoseMatrix(&m_orientation, m_yaw, m_pitch, m_roll, m_position);
        m_flags |= kFlagPoseBuilt;
    }
    for (int r = 0; r < 3; ++r) m_orientation.m[r][3] = m_position[r];
}

void LaserShot::UpdateCollisionShape() {
    if (!m_worldSpheres) return;
    for (int16_t i = 0; i < m_sphereCount; ++i) {
        const float* c = m_spheres[i].m_centre;
        for (int r = 0; r < 3; ++r) {
            const float* row = m_orientation.m[r];
            m_worldSpheres[3 * i + r] = row[0] * c[0] + row[1] * c[1] + row[2] * c[2] + row[3];
        }
    }
}

void LaserShot::Move() {
    Shot::Move();
    // Tested after the base move, which may have used up the bolt's hit points, so a spent bolt
    // leaves no glow. The owner can be null and is checked before its kind is read.
    if (m_hitPoints > 0 && m_owner && m_owner->m_kind == kKindHeavyTurret) {
        const float still[3] = {0.0f, 0.0f, 0.0f};
        SpawnParticleSpray(m_position, still, kGlowSize, &kLaserGlow, m_yaw, m_pitch + kGlowPitch, 0);
    }
}

void LaserShot::UpdateModelMatrix() {
    if (!m_art) return;
    // The spin comes from the frame tick alone, so no angle has to be stored; the mask wraps it to
    // a 2048-step turn.
    const int32_t roll = (m_drawnRoll + kDrawnSpinPerTick * gFrameTick) & 0x7ff;
    MakePoseMatrix(&m_art->m_modelMatrix, m_drawnYaw, m_drawnPitch, roll, m_drawnPosition);
}
