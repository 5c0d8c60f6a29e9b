/*
 * Throws a mine along a fixed parabola and turns it into a ground mine where it comes down. Launch
 * stores both ends of the arc and solves its slope; after that only x and z are really flown, and
 * Advance reads the height from ArcHeight. Because m_velocity[1] holds the slope and not a speed,
 * code that moves or speeds up the shot must leave it alone.
 */
#include "objects/MineShot.h"

#include <cmath>

#include "audio/SoundManager.h"
#include "objects/GroundMine.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/RandomTable.h"

namespace {

constexpr float kArcBend = 0.00125f;
constexpr float kThrowSpeed = 35.0f;
constexpr float kSpeedUp = 1.05f;
constexpr float kSpinRange = 200.0f;
constexpr int32_t kPlacerWraith = kKindWraith;
// Below this |dx + dz| the slope term's division loses the arc, so the height is reckoned from the
// share of the ground track flown instead (the same parabola where both are defined).
constexpr float kLeastTrackSum = 1.0f;

} // namespace

MineShot::MineShot(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount,
                   Art* art)
    : Shot(halfExtents, radius, spheres, sphereCount, art) {
    m_kind = kKindMineShot;
}

MineShot::MineShot(const MineShot* prototype) : Shot(prototype) {
    m_kind = kKindMineShot;
}

BasicObject* CopyMineShot(const BasicObject* prototype) {
    return new MineShot(static_cast<const MineShot*>(prototype));
}

void MineShot::Launch(int32_t id, const float* start, const float* landing, float distance, WeaponSpec* spec,
                      BasicObject* owner) {
    // The general launch runs first, so that the velocity and spins worked out below are the ones
    // that stay.
    LaunchFromMount(id, start, 0, 0, 0, spec, owner);
    for (int i = 0; i < 3; ++i) {
        m_start[i] = start[i];
        m_landing[i] = landing[i];
    }
    const float dx = landing[0] - start[0], dz = landing[2] - start[2];
    const float sum = dx + dz;
    // Solves the slope so that the arc ends exactly at the landing height. For dx 300, dz 100 and
    // a drop of 400 it is (-400 + 125) / 400 = -0.6875; at the far end ArcHeight then gives 400 *
    // -0.6875 - 125 = -400 from the start.
    m_velocity[1] = std::fabs(sum) < kLeastTrackSum
                        ? 0.0f
                        : ((landing[1] - start[1]) + (dx * dx + dz * dz) * kArcBend) / sum;
    // The flight time in ticks at the first speed: 700 units give 20. A distance of zero leaves
    // the shot without ground speed instead of dividing by zero.
    const float c = distance / kThrowSpeed;
    m_velocity[0] = c > 0.0f ? dx / c : 0.0f;
    m_velocity[2] = c > 0.0f ? dz / c : 0.0f;
    m_yawSpin = static_cast<int16_t>(NextRandomValue() * kSpinRange);
    m_pitchSpin = static_cast<int16_t>(NextRandomValue() * kSpinRange);
    m_rollSpin = static_cast<int16_t>(NextRandomValue() * kSpinRange);
    gSoundManager.Play(kSoundMineThrow, SoundDistanceSq(m_start), 1.0f, 0.0f, 0, 0);
}

void MineShot::ApplyGravity() {
    // Only the ground speed grows. The path keeps its shape, since the height depends on the place
    // and not on the time.
    m_velocity[0] *= kSpeedUp;
    m_velocity[2] *= kSpeedUp;
}

float MineShot::ArcHeight(float x, float z) const {
    const float u = x - m_start[0], w = z - m_start[2];
    const float dx = m_landing[0] - m_start[0], dz = m_landing[2] - m_start[2];
    if (std::fabs(dx + dz) >= kLeastTrackSum)
        return (u + w) * m_velocity[1] - (u * u + w * w) * kArcBend + m_start[1];
    const float track = dx * dx + dz * dz;
    if (track == 0.0f) return m_landing[1] - (u * u + w * w) * kArcBend;
    // f: the share of the track flown; the rise f(1 - f) of the bend over the whole track.
    const float f = (u * dx + w * dz) / track;
    // At half the track the bend lifts the shot by a quarter of track * kArcBend: for dx 400 and
    // dz -400 that is 100 units above the straight line.
    return m_start[1] + f * (m_landing[1] - m_start[1]) + (f - f * f) * track * kArcBend;
}

void MineShot::Advance() {
    m_yaw = static_cast<int16_t>((m_yaw + m_yawSpin) & 0x7ff);
    int32_t pitch = (m_pitch + m_pitchSpin) & 0x7ff;
    m_pitch = static_cast<int16_t>(pitch > 1024 ? pitch - 2048 : pitch);
    int32_t roll = (m_roll + m_rollSpin) & 0x7ff;
    m_roll = static_cast<int16_t>(roll > 1024 ? roll - 2048 : roll);
    m_position[0] += m_velocity[0];
    m_position[2] += m_velocity[2];
    // Must follow the ground step, so that the height belongs to the new x and z.
    m_position[1] = ArcHeight(m_position[0], m_position[2]);
    UpdateOrientation();
    UpdateCollisionShape();
}

void MineShot::OnTerrainHit(const float*) {
    Player* side = SideOfId(m_id);
    const auto model = static_cast<int16_t>(m_spec ? m_spec->m_shotModel : 0);
    if (side && ObjectBank::FindPrototype(kKindGroundMine, model)) {
        BasicObject* mine = ObjectBank::Take(kKindGroundMine, model);
        // The mine goes to the chosen landing point, not to where the shot touched the ground.
        // When it cannot be deployed it returns to the bank, and the shot is still removed.
        if (DeployGroundMine(mine, side->NewObjectId(), m_landing, m_spec, kPlacerWraith))
            side->AddObject(mine);
        else
            ObjectBank::Return(mine);
    }
    gSoundManager.Play(kSoundBounce, SoundDistanceSq(m_position), 1.0f, 0.0f, 0, 0);
    Remove();
}

void MineShot::TakeHit(BasicObject* hitter, float, float, float, const float* contact) {
    // The drone that throws the shots must not set them off; MineLayerDrone::TakeHit ignores mine
    // shots in the same way.
    if (m_hitPoints <= 0 || (hitter && hitter->m_kind == kKindMineLayerDrone)) return;
    Impact(contact ? contact : m_position, hitter, 0);
    Remove();
}

// Drawn where it is (or glided there in a network game), never ahead along its velocity: the
// velocity holds no height.
void MineShot::Draw() {
    Mover::Draw();
}
