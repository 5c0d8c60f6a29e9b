/*
 * Moves a carrier through two phases, one step per Move call. Place records the start height and
 * draws the random curve and rocking; Move then sinks towards the upgrade's slot for as long as
 * that upgrade still names a carrier. Once the link is gone, m_released switches Move to turning
 * and climbing, until the start height is reached and the carrier removes itself. A saved game
 * holds the upgrade as a number, which Load reads and OnLoaded turns back into a pointer.
 */
#include "objects/UpgradeCarrier.h"

#include <algorithm>

#include "audio/SoundEntry.h"
#include "audio/SoundManager.h"
#include "frame/SaveStream.h"
#include "objects/Citadel.h"
#include "objects/Upgrade.h"
#include "render/ViewPose.h"
#include "world/ObjectKinds.h"
#include "world/RandomTable.h"
#include "world/Targeting.h"
#include "world/TickLoop.h"

namespace {

constexpr float kEnginePitch = 0.55f;
constexpr float kEngineDistanceShare = 0.25f;
constexpr float kDescentPerUnit = 0.000015384616f; // 1 / 65000: the fraction of a full descent
constexpr float kFullSpeed = -1400.0f;
constexpr float kFastestDescent = -450.0f;
constexpr float kSlowestDescent = -20.0f;
constexpr float kCurveSpread = 15000.0f;
constexpr float kWorldEdge = 1000.0f;
constexpr float kWorldFarEdge = 130072.0f;
constexpr float kClimbEasing = 0.75f;
constexpr float kClimbAcceleration = 3.6f;
constexpr float kFastestClimb = 450.0f;
constexpr float kRockingSpeed = -200.0f;
constexpr int16_t kRockStep = 2;
constexpr int16_t kNoseDownStep = 3;
constexpr int16_t kNoseDownPitch = -426;
constexpr float kTurnScale = 5.688889f; // 2048 / 360

// The engine is heard by the squared distance in all three axes, height too (unlike the sounds
// placed on the ground): a carrier high above the slot is faint until it comes down. No camera in
// use is distance 0, as for every other sound.
float DistanceSqToView(const float* p) {
    if (!gCurrentView) return 0.0f;
    const float* eye = gCurrentView->m_eye;
    const float dx = p[0] - eye[0], dy = p[1] - eye[1], dz = p[2] - eye[2];
    // A quarter of the squared distance sounds like half the distance: 2000 units away gives
    // 1000000, the value for 1000 units.
    return kEngineDistanceShare * (dx * dx + dy * dy + dz * dz);
}

} // namespace

UpgradeCarrier::UpgradeCarrier(const float* halfExtents, float radius, CollisionSphere* spheres,
                               int16_t sphereCount, Art* art)
    : Mover(halfExtents, radius, spheres, sphereCount, art) {
    m_kind = kKindUpgradeCarrier;
    m_flags |= kFlagNeverTarget | kFlagSecondLayer | 0x8;
}

UpgradeCarrier::UpgradeCarrier(const UpgradeCarrier* prototype) : Mover(prototype) {
    m_kind = kKindUpgradeCarrier;
    m_flags |= kFlagNeverTarget | kFlagSecondLayer | 0x8;
}

void UpgradeCarrier::StartEngine() {
    gSoundManager.Play(kSoundBomberEngine, DistanceSqToView(m_position), 1.0f, kEnginePitch, 1, 1);
    m_engineChannel = gSoundManager.m_lastChannel;
}

void UpgradeCarrier::Place(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll) {
    m_released = 0;
    m_upgradeReference = -1;
    m_radius = kRadius;
    m_startHeight = position[1];
    m_wantYaw = static_cast<int16_t>(yaw);
    m_placeTick = gCurrentTick;
    m_turnRate = 0;
    // Two or three swings, by the parity of the tick. The amplitude's sign must match that parity,
    // since Rock rolls up on an odd count and down on an even one.
    m_rockCount = 2 + (gCurrentTick & 1);
    m_rockAmplitude = static_cast<int16_t>(static_cast<int32_t>(NextRandomValue() * 15.0f) + 50);
    if ((m_rockCount & 1) == 0) m_rockAmplitude = static_cast<int16_t>(-m_rockAmplitude);
    for (auto& point : m_curve) point[0] = point[1] = point[2] = 0.0f;
    // Only the two middle points get an offset, so the path begins and ends exactly over the slot.
    // A random value of 0.75 gives (11250 - 7500) * 2 = 7500.
    for (int32_t k = 1; k <= 2; ++k)
        for (int32_t axis : {0, 2})
            m_curve[k][axis] = static_cast<float>((static_cast<int32_t>(NextRandomValue() * kCurveSpread) -
                                                   static_cast<int32_t>(kCurveSpread / 2)) *
                                                  2);
    m_verticalSpeed = 0.0f;
    for (int a = 0; a < 3; ++a) m_position[a] = position[a];
    // The position is copied first because the engine's loudness is worked out from it.
    StartEngine();
    Mover::Place(id, position, yaw, pitch, roll);
}

void UpgradeCarrier::Remove() {
    gSoundManager.Stop(kSoundBomberEngine, m_engineChannel);
    m_upgrade = nullptr;
    Mover::Remove();
}

void UpgradeCarrier::Rock() {
    // No rocking while sinking at 200 or faster; on the way down that leaves roughly the last
    // seventh of the 65000 units.
    if (!(m_verticalSpeed > kRockingSpeed)) return;
    // With the swings used up, the roll returns to level by 2 a tick, and only then does the pitch
    // drop by 3 a tick to its limit.
    if (m_rockCount == 0) {
        if (m_roll != 0) {
            m_roll = static_cast<int16_t>(m_roll > 0 ? std::max(0, m_roll - kRockStep)
                                                     : std::min(0, m_roll + kRockStep));
        } else if (m_pitch > kNoseDownPitch) {
            m_pitch = static_cast<int16_t>(std::max<int32_t>(kNoseDownPitch, m_pitch - kNoseDownStep));
        }
        return;
    }
    const bool up = (m_rockCount & 1) != 0;
    m_roll = static_cast<int16_t>(m_roll + (up ? kRockStep : -kRockStep));
    if (up ? m_roll >= m_rockAmplitude : m_roll <= m_rockAmplitude) {
        // Stopping exactly at the amplitude, then lowering the count and flipping the sign
        // together, keeps parity and direction in step for the next swing.
        m_roll = m_rockAmplitude;
        --m_rockCount;
        m_rockAmplitude = static_cast<int16_t>(-m_rockAmplitude);
    }
}

void UpgradeCarrier::Move() {
    if (gSoundManager.m_enabled && (gCurrentTick & 3) != 0 &&
        gSoundManager.IsPlaying(kSoundBomberEngine, m_engineChannel)) {
        // The pitch rises only in the climb: at the top speed of 450 it is 0.55 + 0.45 = 1.0.
        const float pitch = m_verticalSpeed < 0.0f ? kEnginePitch : kEnginePitch + 0.001f * m_verticalSpeed;
        gSoundManager.SetPitch(kSoundBomberEngine, pitch, m_engineChannel);
        if (SoundEntry* entry = gSoundManager.Entry(kSoundBomberEngine))
            gSoundManager.SetVolume(kSoundBomberEngine, entry->Attenuation(DistanceSqToView(m_position)),
                                    m_engineChannel);
    }
    if (!m_released) {
        // The release is noticed here by polling. Without an upgrade there is no slot to steer by,
        // so the tick ends early; with one, this tick still finishes a last step of descent.
        if (!m_upgrade || !m_upgrade->m_carrier) {
            m_released = 1;
            const int32_t k = static_cast<int32_t>(NextRandomValue() * 360.0f);
            // The new heading lies up to half a turn either way, wrapped to 0..2047. From yaw 100,
            // k = 270 adds 90 degrees, or 512 units, giving 612.
            m_wantYaw = static_cast<int16_t>(
                (m_yaw + static_cast<int32_t>(static_cast<float>(k - 180) * kTurnScale)) & 0x7ff);
            m_turnRate = 0;
            if (!m_upgrade) return;
            gSoundManager.Play(kSoundClose, SoundDistanceSq(m_position), 1.0f, 0.0f, 0, 0);
        }
        float t = (m_startHeight - m_position[1]) * kDescentPerUnit;
        // Halfway down the formula gives -700, which is held to -450. At or below the full 65000
        // units it stays at -20, so the carrier keeps sinking until it is let go.
        m_verticalSpeed = std::clamp((1.0f - t) * kFullSpeed, kFastestDescent, kSlowestDescent);
        // The curve weights need t within 0 to 1; beyond that they would swing the carrier away
        // from the slot.
        t = std::clamp(t, 0.0f, 1.0f);
        m_position[1] += m_verticalSpeed;
        const float u = 1.0f - t;
        // Cubic Bezier weights, which sum to 1. At t = 0.5 the two middle points count 0.375 each.
        const float w[4] = {u * u * u, 3.0f * t * u * u, 3.0f * t * t * u, t * t * t};
        float ox = 0.0f, oz = 0.0f;
        for (int32_t k = 0; k < 4; ++k) {
            ox += w[k] * m_curve[k][0];
            oz += w[k] * m_curve[k][2];
        }
        const float* slot = m_upgrade->SlotPosition();
        m_position[0] = std::clamp(slot[0] + ox, kWorldEdge, kWorldFarEdge);
        m_position[2] = std::clamp(slot[2] + oz, kWorldEdge, kWorldFarEdge);
        Rock();
        return;
    }
    // The turn rate starts at 0 and grows by chance, when the random value is below 0.05, so the
    // turn builds up gradually to 3 units a tick.
    if (static_cast<int32_t>(NextRandomValue() * 20.0f) == 0) ++m_turnRate;
    m_turnRate = std::clamp<int16_t>(m_turnRate, 0, 3);
    if (m_yaw > m_wantYaw) {
        m_yaw = static_cast<int16_t>(m_yaw - m_turnRate);
        // An overshoot moves the target to the yaw reached, which ends the turn instead of letting
        // it jitter around the target.
        if (m_yaw < m_wantYaw) m_wantYaw = m_yaw;
    } else if (m_yaw < m_wantYaw) {
        m_yaw = static_cast<int16_t>(m_yaw + m_turnRate);
        if (m_yaw > m_wantYaw) m_wantYaw = m_yaw;
    }
    // The descent fades by 0.75 a tick, so a carrier let go at -20 sinks for some 27 more ticks
    // before it climbs.
    if (m_verticalSpeed < 0.0f)
        m_verticalSpeed += kClimbEasing;
    else
        m_verticalSpeed = std::clamp(m_verticalSpeed + kClimbAcceleration, 0.0f, kFastestClimb);
    m_position[1] += m_verticalSpeed;
    if (m_position[1] >= m_startHeight) {
        Remove();
        return;
    }
    Rock();
}

void UpgradeCarrier::Save(SaveStream& stream) {
    Mover::Save(stream);
    stream.WriteFloat(m_verticalSpeed).WriteFloat(m_startHeight);
    stream.WriteShort(m_wantYaw).WriteShort(m_turnRate).WriteShort(m_rockAmplitude);
    stream.WriteInt(m_rockCount).WriteInt(m_released).WriteInt(m_placeTick);
    for (auto& point : m_curve) stream.WriteFloatArray(point, 3);
    // The citadel index goes in the high bits and the slot in the low 16: citadel 2, slot 5 is
    // 131077. No upgrade is -1.
    const int32_t reference =
        m_upgrade && m_upgrade->m_citadel ? (m_upgrade->m_citadel->m_index << 16) | m_upgrade->m_slot : -1;
    stream.WriteLong(reference);
}

int32_t UpgradeCarrier::Load(SaveStream& stream) {
    m_radius = kRadius;
    if (!Mover::Load(stream)) return 0;
    // The channel number is not saved, so a loaded carrier starts its own engine sound.
    StartEngine();
    stream.ReadFloat(m_verticalSpeed).ReadFloat(m_startHeight);
    stream.ReadShort(m_wantYaw).ReadShort(m_turnRate).ReadShort(m_rockAmplitude);
    stream.ReadInt(m_rockCount).ReadInt(m_released).ReadInt(m_placeTick);
    for (auto& point : m_curve) stream.ReadFloatArray(point, 3);
    stream.ReadLong(m_upgradeReference);
    // Stays null until OnLoaded resolves the reference; a Move before that would take the carrier
    // as released.
    m_upgrade = nullptr;
    return stream.m_failed ? 0 : 1;
}

// A reference naming no citadel, slot or upgrade reads as none: the carrier then simply leaves. So
// does one naming an upgrade that is not waiting for this carrier, or a carrier already let go: the
// upgrade would never release it, and it would hold the record past its freeing.
void UpgradeCarrier::OnLoaded() {
    Upgrade* upgrade = m_released ? nullptr : UpgradeOfReference(m_upgradeReference);
    m_upgrade = upgrade && upgrade->AwaitsCarrier(m_id) ? upgrade : nullptr;
}

Upgrade* UpgradeOfReference(int32_t reference) {
    // Negative covers the -1 written for no upgrade. An empty slot further down also answers null.
    if (reference < 0) return nullptr;
    const int32_t slot = reference & 0xffff;
    Citadel* citadel = CitadelByNumber(reference >> 16);
    if (!citadel || slot >= citadel->m_slotCount) return nullptr;
    return citadel->m_slots[slot];
}
