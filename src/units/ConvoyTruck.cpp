/*
 * Drives an unarmed vehicle toward one goal at a time and makes its hull follow the ground.
 * SetGoal turns the goal into a step per tick and a wanted yaw; StepTowardGoal runs the base
 * class's step first, after which Tilt and TurnTowardWantedYaw bring roll, pitch and yaw a little
 * closer to their targets. Contacts come in through TakeHit, which swaps the current order for a
 * wait, and Die throws the wreck pieces along the last step. Angles are in 2048ths of a turn.
 */
#include "units/ConvoyTruck.h"

#include <cmath>
#include <cstdlib>

#include "audio/SoundManager.h"
#include "frame/SaveStream.h"
#include "frame/SineTable.h"
#include "objects/Upgrade.h"
#include "render/ModelArt.h"
#include "render/Terrain.h"
#include "units/AimAngles.h"
#include "units/GroundTilt.h"
#include "world/AngleHelpers.h"
#include "world/Geometry.h"
#include "world/HumanSideState.h"
#include "world/ObjectBank.h"
#include "world/ObjectKindTable.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/Projectile.h"
#include "world/StatRecords.h"
#include "world/Targeting.h"
#include "world/TickLoop.h"

namespace {

constexpr uint32_t kFlagTruck = 0x8;
constexpr int32_t kReportPause = 96;
constexpr int32_t kDeathEffect = 6, kDeathBlasts = 5;
constexpr float kKillerSpeedShare = 0.7f;
constexpr float kDebrisLift = 30.0f, kDebrisRestLift = 40.0f;
constexpr int32_t kDebrisStep = 3;
constexpr float kWreckLift = 60.0f;
constexpr int32_t kTiltBlend = 6; // the old angle five times, the target once

// The hits that hurt the truck; every other contact only makes it stop.
bool Damages(const BasicObject* other) {
    return IsFallingUpgrade(other) || (other->m_flags & kFlagWeaponShot) || other->m_kind == kKindExplosion ||
           other->m_kind == kKindKsatStrike || other->m_kind == kKindWreckPiece;
}

} // namespace

ConvoyVehicle::ConvoyVehicle(const float* halfExtents, float radius, CollisionSphere* spheres,
                             int16_t sphereCount, Art* art)
    : AI(halfExtents, radius, spheres, sphereCount, art) {
    m_kind = kKindConvoyTruck;
    m_flags |= kFlagTruck;
    BuildFootprint();
}

ConvoyVehicle::ConvoyVehicle(const ConvoyVehicle* prototype) : AI(prototype) {
    m_kind = kKindConvoyTruck;
    m_flags |= prototype->m_flags | kFlagTruck;
    // Copied from the prototype, so BuildFootprint runs only for a truck built from its extents.
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i) m_footprint[k][i] = prototype->m_footprint[k][i];
}

BasicObject* CopyConvoyVehicle(const BasicObject* prototype) {
    // The cast is unchecked: the prototype must really be a ConvoyVehicle.
    return new ConvoyVehicle(static_cast<const ConvoyVehicle*>(prototype));
}

void ConvoyVehicle::BuildFootprint() {
    const float a = m_halfExtents[0], b = m_halfExtents[1], c = m_halfExtents[2];
    // The base lies at -b, the bottom of the box. Tilt uses only the x and z of these points.
    const float corners[4][3] = {{a, -b, c}, {-a, -b, c}, {-a, -b, -c}, {a, -b, -c}};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i) m_footprint[k][i] = corners[k][i];
}

void ConvoyVehicle::Place(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll) {
    Player* side = SideOfId(id);
    if (side && side->GetBoosterCount(kKindConvoyTruck) > 0) m_status |= kUnitBoosted;
    AI::Place(id, position, yaw, pitch, roll);
    // Wanting the heading it was placed with keeps the truck from turning before its first goal.
    m_wantYaw = m_yaw;
}

void ConvoyVehicle::SetGoal(float x, float z) {
    AI::SetGoal(x, z);
    const float dx = m_goal[0] - m_position[0], dz = m_goal[2] - m_position[2];
    // Already on the goal: the division below would be by zero, so the truck goes idle and keeps
    // its old step and wanted yaw.
    if (dx == 0.0f && dz == 0.0f) {
        m_lastTickInstruction = kStepIdle;
        return;
    }
    // Scales the offset to a step of length m_speed: an offset of (30, 40) at speed 5 gives f =
    // 0.1 and a step of (3, 4).
    const float f = m_speed / std::sqrt(dx * dx + dz * dz);
    m_stepX = dx * f;
    m_stepZ = dz * f;
    int32_t yaw = 0, pitch = 0;
    AimAnglesAt(&yaw, &pitch, m_goal, this);
    m_wantYaw = static_cast<int16_t>(yaw);
    // Within 64 ticks of the goal a small correction is dropped: at yaw 100 a wanted 110 differs
    // by 10, under 28, so the truck drives on straight, while a wanted 140 is steered.
    const bool near = ApproxDistance2D(m_goal[0], m_goal[2], m_position[0], m_position[2]) <
                      static_cast<float>(kStraightTicks) * GetSpeed();
    if (near && std::abs((m_wantYaw & 0x3ff) - (m_yaw & 0x3ff)) < kStraightSlack) m_wantYaw = m_yaw;
}

void ConvoyVehicle::StepTowardGoal() {
    AI::StepTowardGoal();
    // Tilt reads m_yaw before the turn changes it, so the lean belongs to the heading held before
    // this turn step.
    Tilt();
    TurnTowardWantedYaw();
}

void ConvoyVehicle::Tilt() {
    const float s = SinOf(m_yaw), c = CosOf(m_yaw);
    float n[3];
    GetTerrainNormal(n, m_position[0], m_position[2]);
    for (const auto& p : m_footprint) {
        float at[3];
        // The corner is turned by the yaw into the world, so the ground is sampled under the hull
        // as it stands. The four corner normals are added to the centre's and the sum is brought
        // back to unit length, unless it is zero.
        GetTerrainNormal(at, c * p[0] + s * p[2] + m_position[0], -s * p[0] + c * p[2] + m_position[2]);
        for (int i = 0; i < 3; ++i) n[i] += at[i];
    }
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (length != 1.0f && length != 0.0f)
        for (float& v : n) v /= length;
    int32_t roll = 0, pitch = 0;
    GroundTiltAngles(n, m_yaw, &roll, &pitch);
    // From 0 toward 60 the angle goes to 10, then 18. The division drops the fraction, so a rise
    // stops a little short: at 55 it gives 335 / 6 = 55 again.
    m_roll = static_cast<int16_t>((5 * m_roll + roll) / kTiltBlend);
    m_pitch = static_cast<int16_t>((5 * m_pitch + pitch) / kTiltBlend);
}

void ConvoyVehicle::TurnTowardWantedYaw() {
    const int32_t yaw = m_yaw, want = m_wantYaw;
    int32_t d = std::abs(want - yaw);
    if (d > 1024) d = 2048 - d;
    if (d <= kTurnStep) {
        m_yaw = m_wantYaw;
        return;
    }
    int32_t step;
    // From yaw 2040 to a wanted 10 the gap is 2030, so the short way is up: 2045, 2050, 2055, and
    // there the distance is 3 and the yaw snaps to 10.
    if (yaw <= 1024)
        step = yaw < want && want - yaw < 1024 ? kTurnStep : -kTurnStep;
    else
        step = yaw > want && yaw - want < 1024 ? -kTurnStep : kTurnStep;
    m_yaw = static_cast<int16_t>(yaw + step);
}

void ConvoyVehicle::TakeHit(BasicObject* other, float xSpeed, float ySpeed, float zSpeed,
                            const float* contact) {
    if (m_hitPoints <= 0 || !other) return;
    // Damage goes first, as it can take the truck out of play. The wait then keeps the old order's
    // priority, and a truck already waiting is not given another.
    if (Damages(other)) AI::TakeHit(other, xSpeed, ySpeed, zSpeed, contact);
    // A truck that left play has no order any more.
    if (m_order && m_order->m_code != kOrderWait) {
        const float here[3] = {m_position[0], m_position[1], m_position[2]};
        SetOrderAt(static_cast<uint8_t>(m_order->m_priority), kOrderWait, nullptr, here, 1, 0, 0);
    }
}

void ConvoyVehicle::OnShotAt(BasicObject* shooter, int32_t) {
    HumanSideState* local = gLocalPlayer ? gLocalPlayer->Human() : nullptr;
    // Hostile fire: the truck is a target the shooter may attack.
    if (!local || !shooter || SideOfId(m_id) != gLocalPlayer || !IsHostileTarget(this, shooter)) return;
    // After a report at tick 1000 the next can come at 1097 at the earliest.
    if (gCurrentTick - local->m_lastSpeechTick <= kReportPause) return;
    // The truck has no voice, but its report holds the other units' voices back all the same.
    local->m_lastSpeechTick = gCurrentTick;
    Announce(0);
}

void ConvoyVehicle::Die(BasicObject* killer) {
    CreditKill(killer);
    Explode(kDeathEffect, kDeathBlasts, -1);
    gSoundManager.Play((gCurrentTick & 1) == 0 ? kSoundDeathEven : kSoundDeathOdd,
                       SoundDistanceSq(m_position), 1.0f, 0.0f, 0, 0);
    // Without a projectile the debris goes straight up. A projectile flying at (100, -20, 0)
    // throws it at (70, 16, 0), seven tenths of its speed plus the lift.
    float v[3] = {0.0f, kDebrisRestLift, 0.0f};
    if (killer && (killer->m_flags & kFlagProjectile)) {
        if (const auto* flying = dynamic_cast<const Projectile*>(killer)) {
            v[0] = kKillerSpeedShare * flying->m_velocity[0];
            v[1] = kKillerSpeedShare * flying->m_velocity[1] + kDebrisLift;
            v[2] = kKillerSpeedShare * flying->m_velocity[2];
        }
    }
    if (auto* root = dynamic_cast<ModelArt*>(m_art))
        SpawnDebris(root->m_mesh, &m_orientation, v[0], v[1], v[2], kDebrisStep, -1);
    Player* side = SideOfId(m_id);
    const int32_t level = side ? side->GetStat(m_kind, kStatModel, IsBoosted()) : -1;
    const ObjectKindEntry* entry = FindObjectKind(m_kind);
    // Level -1, for a truck without a side, and levels beyond the kind's capacity leave no wreck
    // pieces, which keeps the bank lookup in range.
    if (entry && level >= 0 && level < entry->capacity)
        if (const WreckList* wreck = ObjectBank::WreckPieces(m_kind, static_cast<int16_t>(level)))
            SpawnFragments(wreck->count, wreck->pieces, m_stepX, kWreckLift, m_stepZ);
}

void ConvoyVehicle::Save(SaveStream& stream) {
    AI::Save(stream);
    stream.WriteShort(m_wantYaw);
}

int32_t ConvoyVehicle::Load(SaveStream& stream) {
    if (!AI::Load(stream)) return 0;
    // Read into a local, so a failed stream leaves m_wantYaw as it was. It must be read after the
    // base data, as Save writes it.
    int16_t want = 0;
    stream.ReadShort(want);
    if (stream.m_failed) return 0;
    m_wantYaw = want;
    return 1;
}
