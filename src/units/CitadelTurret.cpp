// The citadel's tower: its rise, fires and sparks, its reports, its own aiming within the citadel's
// blocking sectors, and the manned tower's controls and lock-step commands.
#include "units/CitadelTurret.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "audio/SoundManager.h"
#include "frame/SaveStream.h"
#include "objects/Citadel.h"
#include "objects/CitadelTurretUpgrade.h"
#include "objects/Explosion.h"
#include "objects/FireEffect.h"
#include "objects/GunMount.h"
#include "objects/ParticleSpray.h"
#include "objects/SmokePuff.h"
#include "objects/WeaponMount.h"
#include "objects/WeaponSpec.h"
#include "render/ModelArt.h"
#include "units/MissionState.h"
#include "world/AngleHelpers.h"
#include "world/CommandNode.h"
#include "world/Geometry.h"
#include "world/HumanSideState.h"
#include "world/MissionLink.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/RandomTable.h"
#include "world/StatRecords.h"
#include "world/TickLoop.h"
#include "world/VisibilityGrid.h"
#include "world/WorldGrid.h"

namespace {

constexpr uint32_t kTowerFlags = 0x8000 | kFlagHardPoint;
constexpr uint32_t kFlagBaseBuilt = 0x80000;
constexpr uint32_t kFlagDrawnBaseBuilt = 0x40000;
constexpr float kRiseShare = 0.033333335f;
constexpr int32_t kArmourHalfDestroyed = 12;
constexpr int32_t kFireEvery = 16;
constexpr float kBaseFireWidth = 800.0f, kBaseFireHeight = 1000.0f;
constexpr float kHeadFireWidth = 900.0f, kHeadFireHeight = 600.0f;
constexpr int32_t kSmokeChance = 10;
constexpr int32_t kTowerBurstSize = 6, kTowerBurstGap = 4;
// The human side's weapon for a manned tower: m_wraithSpecs[kMannedTowerSpec].
constexpr int32_t kMannedTowerSpec = 12;
constexpr int32_t kQuietTicks = 160;
constexpr int32_t kIdleSpinYaw = 14, kIdleSpinPitchStep = 12, kIdleSpinPitch = 85;
constexpr float kLookRate = 12.0f, kTurnRate = 30.0f;
constexpr float kTurnLeftPitch = 0.85f, kTurnRightPitch = 1.0f;
// Sparks of a rising tower.
constexpr int32_t kSparkSpin = 64, kSparkTurn = 2048;
constexpr float kSweepStep = 54.0f, kSweepSpeed = 10.8f, kSparkSize = 1200.0f;
constexpr int32_t kSparkRoll = 50;
const SprayParams kSparks = {0, 0.0f, 0.0f, 0.95f, 1.0f, 0.0f, 360.0f, 0.3f, 0.3f, 50, 9, 191, 160, 9};
// Speech rows of the reports: the map cell's letter and number come between.
constexpr int16_t kSayCitadel = 87, kSayTower = 93, kSayUnderAttack = 95, kSayDestroyed = 94, kSayOnline = 96;
constexpr int16_t kSayIncoming = 127, kSayKsat = 137, kSayBombers = 138;
constexpr int32_t kAlarmOtherCitadel = 160, kAlarmAny = 320;
constexpr float kAlarmDistance = 10000.0f;

float Sphere(const CollisionSphere& s, int a) {
    return s.m_centre[a];
}

uint32_t Bits(float v) {
    uint32_t u = 0;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

// The two 16-bit values of an aim command, low byte first.
uint16_t PayloadShort(const CommandNode* record, int32_t at) {
    const auto* r = static_cast<const MediumCommandNode*>(record);
    return static_cast<uint16_t>(r->m_payload[at] | (r->m_payload[at + 1] << 8));
}

void StopFire(FireEffect*& fire) {
    if (fire && fire->m_id != 0) fire->Stop();
    fire = nullptr;
}

} // namespace

int16_t MannedPitchOf(uint16_t raw) {
    const auto pitch = static_cast<int16_t>(raw);
    return std::clamp(pitch, CitadelTurret::kMannedMinPitch, CitadelTurret::kMannedMaxPitch);
}

int16_t MannedYawOf(uint16_t raw) {
    return static_cast<int16_t>(raw & 0x7ff);
}

CitadelTurret::CitadelTurret(const float* halfExtents, float radius, CollisionSphere* spheres,
                             int16_t hullSpheres, int16_t turretSpheres, int16_t barrelSpheres, Art* art,
                             const float* turretPivot, const float* barrelPivot, const float* barrelOffset)
    : Turret(halfExtents, radius, spheres, hullSpheres, turretSpheres, barrelSpheres, art, turretPivot,
             barrelPivot, barrelOffset) {
    m_kind = kKindCitadelTurret;
    m_flags |= kTowerFlags;
    // The fires burn on the lowest hull sphere and on the turret sphere furthest to +x.
    int16_t low = -1, side = -1;
    for (int16_t i = 0; spheres && i < hullSpheres; ++i)
        if (low < 0 || Sphere(spheres[i], 2) < Sphere(spheres[low], 2)) low = i;
    for (int16_t i = hullSpheres; spheres && i < hullSpheres + turretSpheres; ++i)
        if (side < 0 || Sphere(spheres[i], 0) > Sphere(spheres[side], 0)) side = i;
    if (low >= 0) {
        std::copy(spheres[low].m_centre, spheres[low].m_centre + 3, m_modelSmoke1);
        m_modelSmoke1[1] += 0.5f * spheres[low].m_radius;
    }
    if (side >= 0) {
        std::copy(spheres[side].m_centre, spheres[side].m_centre + 3, m_modelSmoke2);
        m_modelSmoke2[1] += 0.5f * spheres[side].m_radius;
    }
}

CitadelTurret::CitadelTurret(const CitadelTurret* prototype) : Turret(prototype) {
    m_kind = kKindCitadelTurret;
    m_flags |= kTowerFlags;
    std::copy(prototype->m_modelSmoke1, prototype->m_modelSmoke1 + 3, m_modelSmoke1);
    std::copy(prototype->m_modelSmoke2, prototype->m_modelSmoke2 + 3, m_modelSmoke2);
}

CitadelTurret::~CitadelTurret() = default;

bool CitadelTurret::IsInstalled() const {
    return m_upgrade && m_upgrade->m_state == Upgrade::kInstalled;
}

void CitadelTurret::PlaceWithUpgrade(int32_t id, const float* position, int32_t yaw, int32_t pitch,
                                     int32_t roll, CitadelTurretUpgrade* upgrade) {
    if (CitadelsInPlay()) {
        m_riseStep = 0;
        m_riseStart = gCurrentTick;
    } else {
        m_riseStep = kRiseSteps;
        m_riseStart = 0;
    }
    ResetTurret();
    m_reserved = 0;
    m_flags &= ~(kFlagBaseBuilt | kFlagDrawnBaseBuilt);
    Turret::Place(id, position, yaw, pitch, roll);
    m_heading = static_cast<int16_t>(yaw & 0x7ff);
    m_upgrade = upgrade;
    m_latched = m_held = 0;
    m_valueD = m_valueE = 0.0f;
    ResetAxes();
    m_sparkAngle = 0;
    m_fire1 = m_fire2 = nullptr;
    m_sweepUp = 0;
    std::copy(position, position + 3, m_lookoutPoint);
    m_noSavedAim = 1;
}

void CitadelTurret::LookOutFrom(const float* point) {
    m_sweepUp = 0;
    std::copy(point, point + 3, m_lookoutPoint);
}

void CitadelTurret::StopFires() {
    StopFire(m_fire1);
    StopFire(m_fire2);
}

void CitadelTurret::LeaveWorld() {
    StopFires();
    FlushCommands();
    Player* owner = SideOfId(m_id);
    const HumanSideState* side = owner ? owner->Human() : nullptr;
    if (IsManned() && side && side->m_vehicle == this) owner->ReturnToWraith();
}

void CitadelTurret::Remove() {
    LeaveWorld();
    m_lostSide = SideOfId(m_id);
    WorldToOverheadCell(this, &m_lostLetter, &m_lostNumber);
    if (m_hitPoints <= 0) Announce(1);
    // The Imperium's strategist times the rebuilding of a lost tower from here; the citadel still
    // names the tower while it is told.
    if (Player* side = SideOfId(m_id)) side->NoteTurretLost(m_id);
    if (CitadelTurretUpgrade* upgrade = m_upgrade) {
        m_upgrade = nullptr;
        upgrade->OnStructureRemoved();
    }
    Turret::Remove();
}

void CitadelTurret::RemoveQuietly() {
    LeaveWorld();
    Turret::Remove();
    m_upgrade = nullptr;
}

void CitadelTurret::GetPosition(float* out, const float*) {
    std::copy(m_position, m_position + 3, out);
}

int32_t CitadelTurret::MaxHitPoints() {
    Player* side = SideOfId(m_id);
    return side ? side->GetStat(kKindCitadelTurret, kStatHitPoints, IsBoosted()) : AI::GetMaxHitPoints();
}

int32_t CitadelTurret::GetMaxHitPoints() {
    const int32_t most = MaxHitPoints();
    if (!IsRising()) return most;
    return static_cast<int32_t>(static_cast<float>(most - kRiseStartHitPoints) *
                                static_cast<float>(m_riseStep) * kRiseShare) +
           kRiseStartHitPoints;
}

int32_t CitadelTurret::GetDamageReduction() {
    if (IsRising()) return 0;
    Player* side = SideOfId(m_id);
    return side ? side->GetStat(kKindCitadelTurret, kStatDamageReduction, IsBoosted())
                : AI::GetDamageReduction();
}

int32_t CitadelTurret::GetArmourLevel() {
    if (gArmourCheat && SideOfId(m_id) != gCurrentPlayer) return 0;
    if (IsRising()) return 0;
    if (m_id != 0 && m_hitPoints > 0 && 2 * m_hitPoints <= GetMaxHitPoints()) return kArmourHalfDestroyed;
    return AI::GetArmourLevel();
}

void CitadelTurret::CreateWeapons(Player* side) {
    MountGun(side, {kCitadelTurretSpecEntry, static_cast<int16_t>(kSoundHeavyGun), false, 1, kTowerBurstSize,
                    kTowerBurstGap, 1});
}

int32_t CitadelTurret::Checksum() {
    uint32_t sum = static_cast<uint32_t>(AITank::Checksum());
    sum += static_cast<uint32_t>(m_sparkAngle) + static_cast<uint32_t>(m_sweepUp);
    for (float v : m_lookoutPoint) sum += Bits(v);
    return static_cast<int32_t>(sum);
}

void CitadelTurret::Think() {
    if (IsManned() || IsRising()) return;
    m_ticksSinceHit += 1;
    if (m_target && m_target->m_id != 0 && m_target->m_id != m_targetId) {
        m_target = nullptr;
        m_targetId = 0;
    }
    if (m_orderTarget && m_orderTarget->m_id != 0 && m_orderTarget->m_id != m_orderTargetId) {
        m_orderTarget = nullptr;
        m_orderTargetId = 0;
    }
    if (m_order && (m_order->m_code == kOrderMoveTo || m_order->m_code == kOrderMoveAt)) {
        OrderDone();
        return;
    }
    if (m_hitPoints > 0) AimAndFire();
}

// --- the tick

void CitadelTurret::SpawnSparks() {
    const float r1 = NextRandomValue(), r2 = NextRandomValue();
    const auto ox = static_cast<float>(static_cast<int32_t>(r1 * 32.0f) - 16);
    const auto oz = static_cast<float>(static_cast<int32_t>(r2 * 32.0f) - 16);
    m_sparkAngle = static_cast<int16_t>(m_sparkAngle + kSparkSpin);
    if (m_sparkAngle > kSparkTurn) m_sparkAngle = 0;
    const float centre = m_halfExtents[1];
    float speed = 0.0f;
    if (m_sweepUp) {
        m_lookoutPoint[1] += kSweepStep;
        speed = kSweepSpeed;
        if (m_lookoutPoint[1] > m_position[1] + centre) {
            m_lookoutPoint[1] = m_position[1] + centre;
            m_sweepUp = 0;
        }
    } else {
        m_lookoutPoint[1] -= kSweepStep;
        speed = -kSweepSpeed;
        if (m_lookoutPoint[1] < m_position[1] - centre) {
            m_lookoutPoint[1] = m_position[1] - centre;
            m_sweepUp = 1;
        }
    }
    const float velocity[3] = {ox, speed, oz};
    SpawnParticleSpray(m_lookoutPoint, velocity, kSparkSize, &kSparks, m_sparkAngle, 0, kSparkRoll);
    const float mirrored[3] = {m_lookoutPoint[0], 2.0f * m_position[1] - m_lookoutPoint[1],
                               m_lookoutPoint[2]};
    const float opposite[3] = {ox, -speed, oz};
    SpawnParticleSpray(mirrored, opposite, kSparkSize, &kSparks, kSparkTurn - m_sparkAngle, 0, kSparkRoll);
}

void CitadelTurret::KeepFires() {
    const int32_t most = GetMaxHitPoints();
    struct Want {
        FireEffect*& fire;
        const float* point;
        bool burns;
        float width, height;
    };
    Want wants[2] = {{m_fire1, m_smokePoint1, 2 * m_hitPoints < most, kBaseFireWidth, kBaseFireHeight},
                     {m_fire2, m_smokePoint2, 4 * m_hitPoints < most, kHeadFireWidth, kHeadFireHeight}};
    Player* side = gCurrentPlayer;
    for (Want& w : wants) {
        if (w.burns && !w.fire && side) {
            auto* fire = static_cast<FireEffect*>(ObjectBank::Take(kKindFire, 0));
            if (!fire) continue;
            fire->Start(side->NewObjectId(), w.point, w.width, w.height, -1);
            side->AddObject(fire);
            w.fire = fire;
        } else if (!w.burns && w.fire) {
            w.fire->BurnOut();
            w.fire = nullptr;
        }
    }
}

void CitadelTurret::FollowFires() {
    const std::pair<FireEffect*, const float*> fires[2] = {{m_fire1, m_smokePoint1},
                                                           {m_fire2, m_smokePoint2}};
    for (const auto& [fire, point] : fires) {
        if (!fire) continue;
        Unregister(fire);
        std::copy(point, point + 3, fire->m_position);
        fire->UpdateOrientation();
        fire->UpdateCollisionShape();
        Register(fire);
    }
}

void CitadelTurret::RiseStep() {
    const int32_t s = (gCurrentTick - m_riseStart) * kRiseSteps / kRiseTicks;
    if (s == m_riseStep) return;
    const int32_t deficit = GetMaxHitPoints() - m_hitPoints;
    m_riseStep = std::clamp(s, 0, kRiseSteps);
    m_hitPoints = GetMaxHitPoints() - deficit;
    m_damageReduction = GetDamageReduction();
    m_armourLevel = GetArmourLevel();
    if (m_riseStep == kRiseSteps) Announce(3);
}

void CitadelTurret::HandleUniverseTick() {
    if (m_target && m_target->m_id != m_targetId) {
        m_target = nullptr;
        m_targetId = 0;
    }
    if (IsSeenByAnyPlayer(this)) {
        if (IsRising() && IsInstalled()) SpawnSparks();
        if (gCurrentTick % kFireEvery == 0) KeepFires();
        if (m_fire1 && gCurrentTick % 4 == 0)
            SpawnSmokePuff(m_fire1->m_position, kSmokeChance, &kSmokeSets[kSmokeG]);
        if (m_fire1 && m_fire2 && gCurrentTick % 4 == 2)
            SpawnSmokePuff(m_fire2->m_position, kSmokeChance, &kSmokeSets[kSmokeG]);
    }
    if (m_orderTarget &&
        (m_orderTarget->m_id != m_orderTargetId || AreAllied(m_orderTarget->Side(), Side()))) {
        m_orderTarget = nullptr;
        m_orderTargetId = 0;
    }
    RunCommands();
    if (IsRising()) {
        RiseStep();
        if (IsRising()) return;
    }
    Move();
    FollowFires();
    if ((m_latched & kFireHeld) && m_mainMount && m_hitPoints > 0) {
        Matrix34 barrel;
        BarrelWorldMatrix(&barrel);
        m_mainMount->FireAlong(&barrel);
        m_lastShotTick = gFrameTick;
    }
}

// --- orientation and drawing

void CitadelTurret::UpdateOrientation() {
    // The base stands still once the tower is installed: its matrix is built once.
    if (!(m_flags & kFlagBaseBuilt)) {
        MakePoseMatrix(&m_orientation, m_yaw, m_pitch, m_roll, m_position);
        if (IsInstalled()) m_flags |= kFlagBaseBuilt;
    }
    BuildPartMatrices();
    AITank::UpdateCollisionShape();
}

void CitadelTurret::UpdateCollisionShape() {
    AITank::UpdateCollisionShape();
    Matrix34 turret;
    MultiplyMatrix34(&turret, &m_orientation, &m_turretMatrix);
    MuzzlePoint(&m_orientation, m_modelSmoke1, m_smokePoint1);
    MuzzlePoint(&turret, m_modelSmoke2, m_smokePoint2);
}

void CitadelTurret::UpdateModelMatrix() {
    // The drawn aim is the pilot's own on the manning machine; it is never taken from the simulation here.
    const int16_t pitch = m_drawnBarrelPitch, yaw = m_drawnTurretRelativeYaw;
    if (!(m_flags & kFlagDrawnBaseBuilt)) {
        AI::UpdateModelMatrix();
        if (IsInstalled() && m_drawnPosition[0] == m_position[0] && m_drawnPosition[1] == m_position[1] &&
            m_drawnPosition[2] == m_position[2] && m_drawnYaw == m_yaw)
            m_flags |= kFlagDrawnBaseBuilt;
    }
    if (m_turretNode) MakePoseMatrix(&m_turretNode->m_modelMatrix, yaw, 0, 0, m_turretPivot);
    if (m_barrelNode) {
        const float at[3] = {m_barrelPivot[0] + m_barrelOffset[0], m_barrelPivot[1] + m_barrelOffset[1],
                             m_barrelPivot[2] + m_barrelOffset[2] - m_recoil * 0.5f};
        MakePoseMatrix(&m_barrelNode->m_modelMatrix, 0, pitch, 0, at);
    }
}

void CitadelTurret::Draw() {
    const HumanSideState* side = gLocalPlayer ? gLocalPlayer->Human() : nullptr;
    if (!side || side->m_vehicle != this) {
        m_drawnBarrelPitch = m_barrelPitch;
        m_drawnTurretRelativeYaw = m_turretRelativeYaw;
    }
    AITank::Draw();
}

// --- reports

void CitadelTurret::ReportLoss(BasicObject* killer) {
    if (killer->m_kind == kKindKsatStrike)
        Announce(4);
    else if (killer->m_kind == kKindExplosion && static_cast<Explosion*>(killer)->m_sourceKind == kKindBomber)
        Announce(5);
}

void CitadelTurret::Announce(int32_t event) {
    HumanSideState* local = gLocalPlayer ? gLocalPlayer->Human() : nullptr;
    // A tower already out of play speaks for the side and the square it stood on.
    const bool removed = m_id == 0;
    if (!local || (removed ? m_lostSide : SideOfId(m_id)) != gLocalPlayer) return;
    int32_t letter = m_lostLetter, number = m_lostNumber;
    if (!removed) WorldToOverheadCell(this, &letter, &number);
    const Citadel* citadel = m_upgrade ? m_upgrade->m_citadel : nullptr;
    int32_t started = 0;
    switch (event) {
    case 0: {
        const int32_t since = gCurrentTick - gUnitsMission.alarmTick;
        if (!(since > kAlarmAny || (citadel != gUnitsMission.alarmCitadel && since > kAlarmOtherCitadel)))
            return;
        BasicObject* vehicle = local->m_vehicle;
        if (vehicle && ApproxDistance2D(vehicle->m_position[0], vehicle->m_position[2], m_position[0],
                                        m_position[2]) <= kAlarmDistance)
            return;
        started = gSoundManager.StartSpeech(kSayCitadel, kSayTower, letter, number, kSayUnderAttack);
        if (started) {
            gUnitsMission.alarmTick = gCurrentTick;
            gUnitsMission.alarmCitadel = citadel;
        }
        break;
    }
    case 1:
        started = gSoundManager.StartSpeech(kSayCitadel, kSayTower, letter, number, kSayDestroyed);
        break;
    case 3:
        started = gSoundManager.StartSpeech(kSayIncoming, kSayCitadel, kSayTower, letter, number, kSayOnline);
        break;
    case 4:
        started = gSoundManager.StartSpeech(kSayCitadel, kSayKsat, kSayTower, letter, number);
        break;
    case 5:
        started = gSoundManager.StartSpeech(kSayCitadel, kSayBombers, kSayTower, letter, number);
        break;
    default:
        return;
    }
    if (started) {
        local->m_lastSpeech = static_cast<int16_t>(letter);
        local->m_lastSpeechTick = gCurrentTick;
    }
}

// --- the citadel's blocking sectors

int32_t CitadelTurret::FireBlocked() {
    const Citadel* citadel = m_upgrade ? m_upgrade->m_citadel : nullptr;
    if (!citadel || !m_orderTarget) return 0;
    const float* tower = citadel->m_slotPositions[0];
    const float reach =
        ApproxDistance2D(tower[0], tower[2], m_orderTarget->m_position[0], m_orderTarget->m_position[2]);
    const int32_t heading = (m_yaw + m_turretRelativeYaw) & 0x7ff;
    for (int32_t s = citadel->m_slotCount - 1; s >= 1; --s) {
        const int16_t* sector = citadel->m_sectors[s];
        if (sector[0] == -1) continue;
        if (reach < citadel->m_distances[s]) continue;
        if (!(m_barrelPitch > sector[0] && m_barrelPitch < sector[1])) continue;
        const bool within = sector[2] <= sector[3] ? heading >= sector[2] && heading <= sector[3]
                                                   : heading >= sector[2] || heading <= sector[3];
        if (within) return 1;
    }
    return 0;
}

// --- manning

void CitadelTurret::TakeControl() {
    Player* side = SideOfId(m_id);
    if (side && side == gLocalPlayer) {
        gSoundManager.StopSpeech();
        int32_t letter = 0, number = 0;
        WorldToOverheadCell(this, &letter, &number);
        if (gSoundManager.StartSpeech(letter, number))
            if (HumanSideState* local = side->Human()) {
                local->m_lastSpeech = static_cast<int16_t>(letter);
                local->m_lastSpeechTick = gCurrentTick;
            }
    }
    m_latched = 0;
    ResetAxes();
    m_status |= kUnitPiloted | kUnitMoved;
    m_barrelMotion = m_turretMotion = 0.0f;
    m_turretEnabled = 1;
    if (m_ticksSinceHit > kQuietTicks) {
        if (!m_noSavedAim) {
            m_drawnBarrelPitch = m_savedAimPitch;
            m_drawnTurretRelativeYaw = m_savedAimYaw;
            m_turretMatrix = m_savedTurretMatrix;
            m_barrelMatrix = m_savedBarrelMatrix;
        } else {
            m_latched |= kIdleSpin;
        }
    }
    const HumanSideState* human = side ? side->Human() : nullptr;
    if (m_mainMount && human && human->m_wraithSpecs[kMannedTowerSpec]) {
        m_mainMount->m_spec = human->m_wraithSpecs[kMannedTowerSpec];
        m_mainMount->m_burstMode = 0;
    }
}

void CitadelTurret::ReleaseControl() {
    gSoundManager.Stop(kSoundCitadelTurn, gUnitsMission.turning.channel);
    m_status = static_cast<uint8_t>((m_status & ~kUnitPiloted) | kUnitMoved);
    ResetAxes();
    m_barrelMotion = m_turretMotion = 0.0f;
    m_turretEnabled = 1;
    Player* side = SideOfId(m_id);
    if (m_mainMount && side && side->m_weaponSpecs[kCitadelTurretSpecEntry - 1]) {
        m_mainMount->m_spec = side->m_weaponSpecs[kCitadelTurretSpecEntry - 1];
        m_mainMount->m_burstMode = 1;
    }
    m_held = 0;
    m_noSavedAim = 0;
    m_savedAimPitch = m_drawnBarrelPitch;
    m_savedAimYaw = m_drawnTurretRelativeYaw;
    m_savedTurretMatrix = m_turretMatrix;
    m_savedBarrelMatrix = m_barrelMatrix;
}

void CitadelTurret::ControlStep(int32_t tick) {
    if (m_hitPoints <= 0) return;
    if (m_drawnPosition[0] != m_position[0] || m_drawnPosition[1] != m_position[1] ||
        m_drawnPosition[2] != m_position[2] || m_drawnYaw != m_yaw || m_drawnPitch != m_pitch ||
        m_drawnRoll != m_roll) {
        std::copy(m_position, m_position + 3, m_drawnPosition);
        m_drawnYaw = m_yaw;
        m_drawnPitch = m_pitch;
        m_drawnRoll = m_roll;
    }
    const int16_t keptPitch = m_drawnBarrelPitch, keptYaw = m_drawnTurretRelativeYaw;
    const Matrix34 keptTurret = m_turretMatrix, keptBarrel = m_barrelMatrix;
    if (m_latched == kIdleSpin && m_axis2 == 0 && m_axis3 == 0) {
        m_drawnTurretRelativeYaw = static_cast<int16_t>((m_drawnTurretRelativeYaw + kIdleSpinYaw) & 0x7ff);
        const int32_t p = m_drawnBarrelPitch;
        m_drawnBarrelPitch =
            static_cast<int16_t>(p < kIdleSpinPitch ? std::min(p + kIdleSpinPitchStep, kIdleSpinPitch)
                                                    : std::max(p - kIdleSpinPitchStep, kIdleSpinPitch));
    } else {
        m_latched &= ~kIdleSpin;
    }
    int32_t dp = m_axis2, dy = m_axis3;
    const auto look = static_cast<int32_t>(m_valueD * kLookRate);
    if ((m_latched & 0x40) && !(m_held & 0x80)) dp -= look;
    if ((m_latched & 0x80) && !(m_held & 0x40)) dp += look;
    const auto turn = static_cast<int32_t>(m_valueE * kTurnRate);
    if ((m_latched & 0x200) && !(m_held & 0x100)) dy += turn;
    if ((m_latched & 0x100) && !(m_held & 0x200)) dy -= turn;
    TowerTurningSound& turning = gUnitsMission.turning;
    if (dp == 0 && dy == 0) {
        if (tick - turning.lastTick > 3) gSoundManager.Stop(kSoundCitadelTurn, turning.channel);
    } else {
        m_drawnBarrelPitch =
            std::clamp(static_cast<int16_t>(m_drawnBarrelPitch + dp), kMannedMinPitch, kMannedMaxPitch);
        m_drawnTurretRelativeYaw = static_cast<int16_t>((m_drawnTurretRelativeYaw + dy) & 0x7ff);
        const bool left = dy < 1;
        const float rate = left ? kTurnLeftPitch : kTurnRightPitch;
        const bool clicks = left ? dy < -1 : dy > 1;
        if (!gSoundManager.IsPlaying(kSoundCitadelTurn, turning.channel)) {
            gSoundManager.Play(kSoundCitadelTurn, 0.0f, 1.0f, rate, 0, 0);
            turning.channel = gSoundManager.m_lastChannel;
            if (tick - turning.lastTick > 9 && clicks)
                gSoundManager.Play(kSoundCitadelStart, 0.0f, 1.0f, 0.0f, 0, 0);
        } else if (turning.left != left && std::abs(dp) < std::abs(dy)) {
            gSoundManager.SetPitch(kSoundCitadelTurn, rate, turning.channel);
            gSoundManager.Play(kSoundCitadelStart, 0.0f, 1.0f, 0.0f, 0, 0);
        }
        turning.left = left;
        turning.lastTick = tick;
    }
    UpdateModelMatrix();
    UpdateModelSpheres();
    float contact[3];
    if (FindColliderAround(m_position, contact)) {
        m_drawnBarrelPitch = keptPitch;
        m_drawnTurretRelativeYaw = keptYaw;
        m_turretMatrix = keptTurret;
        m_barrelMatrix = keptBarrel;
        UpdateModelMatrix();
        UpdateModelSpheres();
    }
}

void CitadelTurret::IssueStateCommand() {
    if (m_hitPoints <= 0) return;
    if (m_drawnBarrelPitch != m_barrelPitch || m_drawnTurretRelativeYaw != m_turretRelativeYaw)
        IssueCommandShorts(kAim, m_drawnBarrelPitch, m_drawnTurretRelativeYaw);
}

// The aim comes from a peer: its yaw is held to a turn and its pitch to the manned limits.
void CitadelTurret::ExecuteCommand(CommandNode* record) {
    if (!record) return;
    switch (record->m_code) {
    case kFireOn:
        if (IsManned()) m_latched |= kFireHeld;
        break;
    case kFireOff:
        m_latched &= ~kFireHeld;
        break;
    case kAim:
        if (record->m_sizeClass != 1) break;
        m_barrelPitch = MannedPitchOf(PayloadShort(record, 0));
        m_turretRelativeYaw = MannedYawOf(PayloadShort(record, 2));
        m_turretYaw = static_cast<int16_t>((m_yaw + m_turretRelativeYaw) & 0x7ff);
        m_status |= kUnitMoved;
        m_turretEnabled = 1;
        break;
    case kReleaseControls:
        m_latched = m_held = 0;
        break;
    default:
        break;
    }
}

// --- saving

void CitadelTurret::Save(SaveStream& stream) {
    Turret::Save(stream);
    stream.WriteInt(m_riseStart).WriteInt(m_riseStep);
    stream.WriteLong(m_reserved);
    stream.WriteInt(m_sweepUp);
    stream.WriteFloatArray(m_lookoutPoint, 3);
    stream.WriteShort(m_sparkAngle);
}

int32_t CitadelTurret::Load(SaveStream& stream) {
    m_fire1 = m_fire2 = nullptr;
    if (!Turret::Load(stream)) return 0;
    int32_t riseStart = 0, riseStep = 0, reserved = 0, sweepUp = 0;
    float lookout[3] = {0, 0, 0};
    int16_t spark = 0;
    stream.ReadInt(riseStart).ReadInt(riseStep);
    stream.ReadLong(reserved);
    stream.ReadInt(sweepUp);
    stream.ReadFloatArray(lookout, 3);
    stream.ReadShort(spark);
    if (stream.m_failed) return 0;
    // A rise step outside 0 to 30 would grow the hit points without end.
    if (riseStep < 0 || riseStep > kRiseSteps) {
        stream.m_failed = 1;
        return 0;
    }
    m_riseStart = riseStart;
    m_riseStep = riseStep;
    m_reserved = reserved;
    m_sweepUp = sweepUp ? 1 : 0;
    std::copy(lookout, lookout + 3, m_lookoutPoint);
    m_sparkAngle = spark;
    return 1;
}
