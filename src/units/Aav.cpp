// The gunship's body: placement and guns, goals in three dimensions, the steering that banks into
// turns and climbs over sharp ones, the movement states and the launch out of its building.
#include "units/Aav.h"

#include <cmath>
#include <cstring>

#include "audio/SoundEntry.h"
#include "audio/SoundManager.h"
#include "frame/DebugPrint.h"
#include "frame/SineTable.h"
#include "objects/GunMount.h"
#include "objects/SmokePuff.h"
#include "objects/WeaponSpec.h"
#include "units/AimAngles.h"
#include "world/Geometry.h"
#include "world/HumanSideState.h"
#include "world/ObjectBank.h"
#include "world/ObjectKindTable.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/RandomTable.h"
#include "world/StatRecords.h"
#include "world/Targeting.h"
#include "world/TickLoop.h"

namespace {

constexpr uint32_t kAavFlags = 0x8u | uint32_t{kFlagUnit} | uint32_t{kFlagFlying} |
                               uint32_t{kFlagCanHitFlying} | uint32_t{kFlagCanHitGround};
constexpr float kWorldExtent = 131072.0f;
constexpr float kLeastClearance = 500.0f;
constexpr float kHoverBelow = 600.0f;
constexpr int32_t kRollStep = 11, kMostRoll = 512;
constexpr int32_t kPitchStep = 14, kPitchSnap = 15;
constexpr int32_t kYawStep = 31, kYawSnap = 32;
constexpr int32_t kSharpTurn = 511;
constexpr float kClimbStep = 24.0f, kMostClimb = 700.0f;
constexpr int32_t kTurnSoundLow = 257, kTurnSoundHigh = 1791, kPitchSoundChange = 56;
constexpr float kTurnSoundReach = 16500.0f;
constexpr int32_t kArrivalSpacing = 96;
// The side's WeaponSpec entries of the three guns.
constexpr int32_t kSpecA = 7, kSpecABoosted = 8, kSpecB = 20, kSpecBBoosted = 21, kSpecC = 22,
                  kSpecCBoosted = 23;
// The launch out of the building.
constexpr float kRiseStep = 25.0f, kRiseAboveBuilding = 500.0f, kRiseShare = 1.2f;
constexpr int32_t kLiftPitchStep = 10;
constexpr float kLiftPitchEnd = 1945.6f;
constexpr float kFlyOutStep = 45.0f;
constexpr int32_t kPhaseTicks = 16;
constexpr float kClimbOutForward = 2.0f, kClimbOutRise = 0.2f;
constexpr int32_t kHumVolumeTicks = 4;

bool Within(float a, float b, float reach) {
    return std::fabs(a - b) < reach;
}

// A float's bit pattern as a signed integer: compared with another's, it orders positive floats and
// puts every negative one below.
int32_t Bits(float v) {
    int32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Whether one of the row's channels is free to play it again (sound only, never the simulation).
bool HasIdleChannel(int32_t row) {
    const SoundEntry* entry = gSoundManager.Entry(row);
    if (!entry) return false;
    for (int32_t channel = 0; channel < entry->m_channelCount; ++channel)
        if (!entry->IsPlaying(channel)) return true;
    return false;
}

} // namespace

BasicObject* CopyAav(const BasicObject* prototype) {
    return new Aav(static_cast<const Aav*>(prototype));
}

Aav::Aav(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount, Art* art)
    : AI(halfExtents, radius, spheres, sphereCount, art) {
    m_kind = kKindAav;
    m_flags |= kAavFlags;
}

Aav::Aav(const Aav* prototype) : AI(prototype) {
    m_kind = kKindAav;
    m_flags |= prototype->m_flags | kAavFlags;
}

Aav::~Aav() {
    DeleteWeapons();
}

void Aav::DeleteWeapons() {
    delete m_weaponA;
    delete m_weaponB;
    delete m_weaponC;
    m_weaponA = m_weaponB = m_weaponC = nullptr;
}

void Aav::Place(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll) {
    m_nearObstacle = m_obstacleTick = 0;
    m_climbOffset = 0.0f;
    m_climbing = 0;
    m_humChannel = -1;
    m_lastAttackDir = -1;
    m_closeRange = 2000.0f;
    m_standoffRange = static_cast<float>(RandomScaled(3000) + 4000);
    m_hovering = 0;
    m_stepY = 0.0f;
    m_status &= static_cast<uint8_t>(~kUnitBoosted);
    Player* side = SideOfId(id);
    if (side && side->GetBoosterCount(kKindAav) > 0) m_status |= kUnitBoosted;
    AI::Place(id, position, yaw, pitch, roll);
    for (int i = 0; i < 3; ++i) m_probePoint[i] = m_position[i];
    m_wantYaw = m_yaw;
    m_wantPitch = m_pitch;
    m_cruiseY = GetUnitGroundHeight(m_position[0], m_position[2]) + kCruiseHeight;
    MakeWeapons(side);
    HumanSideState* human = side ? side->Human() : nullptr;
    if (human && side == gLocalPlayer && gCurrentTick - human->m_lastSpeechTick > kArrivalSpacing) {
        human->m_lastSpeechTick = gCurrentTick;
        human->m_lastSpeech = kSoundAavArrival;
        gSoundManager.Play(kSoundAavArrival, 0.0f, 1.0f, 0.0f, 0, 0);
    }
}

void Aav::Remove() {
    DeleteWeapons();
    AI::Remove();
}

void Aav::MakeWeapons(Player* side) {
    DeleteWeapons();
    if (!side) return;
    const bool boosted = IsBoosted() != 0;
    float muzzleA[3], muzzleB[3];
    MuzzlePair(side, kKindAav, muzzleA, muzzleB);
    const float centre[3] = {1.0f, 0.0f, 0.0f};
    if (WeaponSpec* a = side->m_weaponSpecs[(boosted ? kSpecABoosted : kSpecA) - 1])
        m_weaponA = new GunMount(this, a, kSoundMissile3, muzzleA, muzzleB, 1, 0, 1, 0, 0);
    WeaponSpec* b = side->m_weaponSpecs[(boosted ? kSpecBBoosted : kSpecB) - 1];
    if (b && b->m_damage >= 1)
        m_weaponB = new GunMount(this, b, kSoundMissile2, centre, centre, 0, 0, 1, 0, 0);
    WeaponSpec* c = side->m_weaponSpecs[(boosted ? kSpecCBoosted : kSpecC) - 1];
    if (c && c->m_damage >= 1)
        m_weaponC = new GunMount(this, c, kSoundLaserFire, centre, centre, 0, 0, 1, c->m_refireTicks, 0);
}

void Aav::BeginOrder() {
    AI::BeginOrder();
    if (m_order && m_order->m_code == kOrderEmerge) {
        m_humChannel = -1;
        m_orderTarget = m_order->m_target;
        m_orderTargetId = m_order->m_target ? m_order->m_targetId : 0;
    }
}

int32_t Aav::AttackIfHostile(uint8_t priority, BasicObject* object) {
    const int32_t taken = AI::AttackIfHostile(priority, object);
    if (m_orderTarget && m_orderTarget->m_id == m_orderTargetId) ChooseRanges();
    return taken;
}

int32_t Aav::CanWalkStraightTo(float x, float z) {
    const float margin = 2.0f * m_radius;
    return x >= margin && x <= kWorldExtent - margin && z >= margin && z <= kWorldExtent - margin ? 1 : 0;
}

void Aav::SetGoal(float x, float z) {
    SetGoal3D(x, GetUnitGroundHeight(x, z) + kCruiseHeight, z);
}

void Aav::SetGoal3D(float x, float y, float z) {
    const float margin = 2.0f * m_radius;
    if (!(x > margin && x < kWorldExtent - margin && z > margin && z < kWorldExtent - margin)) {
        DebugPrint("AAV tried to leave world for %f,%f\n", static_cast<double>(x), static_cast<double>(z));
        return;
    }
    const float ground = GetUnitGroundHeight(x, z);
    m_goal[0] = x;
    m_goal[1] = y == kNoHeight ? ground + kCruiseHeight : std::fmax(y, ground + kLeastClearance);
    m_goal[2] = z;
    const float d[3] = {m_goal[0] - m_position[0], m_goal[1] - m_position[1], m_goal[2] - m_position[2]};
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const float k = length > 0.0f ? m_speed / length : 0.0f;
    m_stepX = d[0] * k;
    m_stepY = d[1] * k;
    m_stepZ = d[2] * k;
    m_lastTickInstruction = kStepToGoal;
    if (m_stepX == 0.0f && m_stepZ == 0.0f && Bits(d[1]) < Bits(kHoverBelow)) {
        // Straight below, or a little above: hover with level wings.
        m_hovering = 1;
        m_wantPitch = 0;
        m_wantYaw = static_cast<int16_t>((m_yaw + 1023) & 0x7ff);
        m_roll = static_cast<int16_t>(m_roll < 0 ? m_roll + kRollStep : m_roll - kRollStep);
        return;
    }
    m_hovering = 0;
    int32_t yaw = 0, pitch = 0;
    AimAnglesAt(&yaw, &pitch, m_goal, this);
    m_wantYaw = static_cast<int16_t>(yaw);
    m_wantPitch = static_cast<int16_t>(pitch);
    const int32_t change = std::abs(m_wantYaw - m_yaw);
    if (change > kSharpTurn) {
        m_climbOffset = 0.0f;
        m_climbing = 1;
    }
    const bool swings = (change > kTurnSoundLow && change < kTurnSoundHigh) ||
                        std::abs(m_wantPitch - m_pitch) > kPitchSoundChange;
    const float camera = SoundDistanceSq(m_position);
    if (swings && camera < kTurnSoundReach * kTurnSoundReach && HasIdleChannel(kSoundAavBy))
        gSoundManager.Play(kSoundAavBy, camera, 1.0f, 0.0f, 0, 0);
}

void Aav::Steer() {
    if (m_yaw == m_wantYaw && m_pitch == m_wantPitch && !m_climbing) {
        if (m_roll < 0) {
            if (m_roll + kRollStep <= 0) m_roll = static_cast<int16_t>(m_roll + kRollStep);
        } else if (m_roll > 0) {
            m_roll = static_cast<int16_t>(m_roll - kRollStep);
        }
        return;
    }
    const int32_t pitchDiff = m_wantPitch - m_pitch;
    if (std::abs(pitchDiff) >= kPitchSnap)
        m_pitch = static_cast<int16_t>(m_pitch + (pitchDiff > 0 ? kPitchStep : -kPitchStep));
    else
        m_pitch = m_wantPitch;
    int32_t d = std::abs(m_wantYaw - m_yaw);
    if (d > 1024) d = 2048 - d;
    int32_t roll = m_roll;
    if (d < kYawSnap) {
        m_yaw = m_wantYaw;
    } else {
        bool negative;
        if (m_yaw <= 1024)
            negative = m_wantYaw <= m_yaw || m_wantYaw - m_yaw > 1023;
        else
            negative = m_wantYaw < m_yaw && m_yaw - m_wantYaw < 1024;
        m_yaw = static_cast<int16_t>((m_yaw + (negative ? -kYawStep : kYawStep)) & 0x7ff);
        if (!m_hovering) roll += negative ? kRollStep : -kRollStep;
    }
    if (roll < -kMostRoll) roll = -kMostRoll;
    if (roll > kMostRoll) roll = kMostRoll;
    m_roll = static_cast<int16_t>(roll);
}

float Aav::Tolerance() {
    Player* side = SideOfId(m_id);
    return static_cast<float>((side ? side->GetStat(kKindAav, kStatSpeed, IsBoosted()) : 0) + 1);
}

bool Aav::Advance(float tolerance) {
    const float steps[3] = {m_stepX, m_stepY, m_stepZ};
    bool arrived = true;
    for (int i = 0; i < 3; ++i) {
        if (Within(m_position[i], m_goal[i], tolerance)) continue;
        m_position[i] += steps[i];
        arrived = arrived && Within(m_position[i], m_goal[i], tolerance);
    }
    m_status |= kUnitMoved;
    return arrived;
}

void Aav::StepTowardGoal() {
    const float tolerance = Tolerance();
    if (m_climbing || m_climbOffset != 0.0f) {
        if (m_climbing) {
            m_climbOffset += kClimbStep;
            m_position[1] += kClimbStep;
            if (m_climbOffset > kMostClimb) m_climbing = 0;
        } else {
            m_climbOffset -= kClimbStep;
            m_position[1] -= kClimbStep;
        }
        const float from[3] = {m_position[0] + m_stepX, m_position[1], m_position[2]};
        const float kept[3] = {m_position[0], m_position[1], m_position[2]};
        std::memcpy(m_position, from, sizeof m_position);
        int32_t yaw = 0, pitch = 0;
        AimAnglesAt(&yaw, &pitch, m_goal, this);
        std::memcpy(m_position, kept, sizeof m_position);
        m_wantYaw = static_cast<int16_t>(yaw);
        m_wantPitch = static_cast<int16_t>(pitch);
        if (Within(m_position[1], m_goal[1], tolerance)) {
            m_climbing = 0;
            m_climbOffset = 0.0f;
        }
    }
    if (Advance(tolerance)) m_lastTickInstruction = kStepIdle;
    Steer();
}

void Aav::StepState4() {
    if (!m_orderTarget || m_orderTarget->m_id != m_orderTargetId) {
        m_lastTickInstruction = kStepIdle;
        return;
    }
    if (Advance(Tolerance())) m_lastTickInstruction = kStepIdle;
    Steer();
}

void Aav::BeginAttackRun() {
    if (!m_orderTarget) return;
    const float* t = m_orderTarget->m_position;
    for (int i = 0; i < 3; ++i) m_targetSeenAt[i] = m_goal[i] = t[i];
    const float d[3] = {t[0] - m_position[0], t[1] - m_position[1], t[2] - m_position[2]};
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const float k = length > 0.0f ? m_speed / length : 0.0f;
    m_stepX = d[0] * k;
    m_stepY = d[1] * k;
    m_stepZ = d[2] * k;
    int32_t yaw = 0, pitch = 0;
    AimAnglesAt(&yaw, &pitch, t, this);
    m_wantYaw = static_cast<int16_t>(yaw);
    m_wantPitch = static_cast<int16_t>(pitch);
    m_lastTickInstruction = kStepState4;
}

// ---- The launch out of the building: the evasion step counts the phases, the evasion tick counts
// down.

void Aav::EndEmergePhase() {
    if (m_humChannel != -1) gSoundManager.Stop(kSoundCitadelTurn, m_humChannel);
    gSoundManager.Play(kSoundClose, SoundDistanceSq(m_position), 1.0f, 0.0f, 0, 0);
    m_humChannel = -1;
}

void Aav::ThinkOrder11() {
    if (m_lastTickInstruction == kStepEmerging) return;
    const int32_t phase = m_evasionStep;
    if (phase <= 2 && m_humChannel == -1) {
        gSoundManager.Play(kSoundCitadelTurn, SoundDistanceSq(m_position), 1.0f, 0.0f, kSoundPlayLoop, 1);
        m_humChannel = gSoundManager.m_lastChannel;
    }
    const float ground = GetUnitGroundHeight(m_position[0], m_position[2]);
    switch (phase) {
    case 0: {
        const BasicObject* building =
            m_orderTarget && m_orderTarget->m_id == m_orderTargetId ? m_orderTarget : nullptr;
        if (building && m_position[1] < ground + kRiseShare * building->m_halfExtents[1]) {
            m_lastTickInstruction = kStepEmerging;
            return;
        }
        EndEmergePhase();
        m_evasionStep = 1;
        return;
    }
    case 1:
        if (static_cast<float>(m_pitch) <= kLiftPitchEnd) {
            m_lastTickInstruction = kStepEmerging;
            return;
        }
        EndEmergePhase();
        m_evasionStep = 2;
        m_evasionTick = kPhaseTicks;
        return;
    case 2:
        if (m_evasionTick > 0) {
            m_lastTickInstruction = kStepEmerging;
            return;
        }
        EndEmergePhase();
        m_evasionStep = 3;
        m_evasionTick = kPhaseTicks;
        m_lastTickInstruction = kStepIdle;
        return;
    case 3:
        if (--m_evasionTick <= 0) m_evasionStep = 4;
        return;
    default:
        m_pitch = 0;
        if (m_position[1] - kLeastClearance < ground || m_position[1] >= ground + kCruiseHeight) {
            m_evasionStep = m_evasionTick = 0;
            OrderDone();
            return;
        }
        gSoundManager.Play(kSoundMissile2, SoundDistanceSq(m_position), 1.0f, 0.0f, 0, 0);
        m_lastTickInstruction = kStepEmerging;
        return;
    }
}

void Aav::StepEmerging() {
    m_status |= kUnitMoved;
    if ((gCurrentTick & (kHumVolumeTicks - 1)) == 0 && gSoundManager.m_enabled && m_humChannel != -1 &&
        gSoundManager.IsPlaying(kSoundCitadelTurn, m_humChannel))
        gSoundManager.SetVolumeAt(kSoundCitadelTurn, SoundDistanceSq(m_position), m_humChannel);
    const float ground = GetUnitGroundHeight(m_position[0], m_position[2]);
    switch (m_evasionStep) {
    case 0: {
        m_position[1] += kRiseStep;
        const BasicObject* building = m_orderTarget;
        if (!building || m_position[1] >= building->m_position[1] + kRiseAboveBuilding)
            m_lastTickInstruction = kStepIdle;
        return;
    }
    case 1:
        m_pitch = static_cast<int16_t>(m_pitch + kLiftPitchStep);
        if (static_cast<float>(m_pitch) > kLiftPitchEnd) m_lastTickInstruction = kStepIdle;
        return;
    case 2:
        m_position[0] += kFlyOutStep * SinOf(m_yaw);
        m_position[2] += kFlyOutStep * CosOf(m_yaw);
        if (--m_evasionTick <= 0) m_lastTickInstruction = kStepIdle;
        return;
    case 4: {
        m_pitch = 0;
        SpawnSmokePuff(m_position, 0, &kSmokeSets[kSmokeF]);
        const float kept[3] = {m_position[0], m_position[1], m_position[2]};
        m_position[0] += kClimbOutForward * m_speed * SinOf(m_yaw);
        m_position[2] += kClimbOutForward * m_speed * CosOf(m_yaw);
        m_position[1] += kClimbOutRise * m_speed;
        if (!CanWalkStraightTo(m_position[0], m_position[2])) {
            std::memcpy(m_position, kept, sizeof m_position);
            m_lastTickInstruction = kStepIdle;
            return;
        }
        if (m_position[1] >= ground + kCruiseHeight) m_lastTickInstruction = kStepIdle;
        return;
    }
    default:
        m_lastTickInstruction = kStepIdle;
        return;
    }
}
