// The AI tank's body: its parts and pose, placement and weapons, the drive with its double step, the
// hull's and the turret's turns, and the rise out of a production lift.
#include "units/AITank.h"

#include <cmath>
#include <cstdlib>

#include "audio/SoundManager.h"
#include "frame/SineTable.h"
#include "objects/GunMount.h"
#include "render/ModelArt.h"
#include "render/Terrain.h"
#include "units/MissionState.h"
#include "units/UnitSight.h"
#include "units/WraithReadings.h"
#include "world/AngleHelpers.h"
#include "world/Geometry.h"
#include "world/ObjectBank.h"
#include "world/ObjectKindTable.h"
#include "world/ObjectKinds.h"
#include "world/PassabilityGrid.h"
#include "world/PlayerBase.h"
#include "world/StatRecords.h"
#include "world/TickLoop.h"
#include "world/WorldGrid.h"

namespace {

constexpr uint32_t kFlagTankBody = 0x8;
constexpr uint32_t kTankFlags = kFlagTankBody | kFlagUnit | kFlagAimHeight | 0x1000 | 0x2000;
// Used for the turret and the barrel alike when the unit has no side or its side has no stat
// record for the kind.
constexpr int32_t kDefaultTurnRate = 10;
constexpr int32_t kStatTurretRate = 6;
constexpr int32_t kStatBarrelRate = 7;
// Angles run 2048 to the full circle, so this is about 5 degrees a step, and a half turn of the
// hull takes 37 steps. SetGoal also uses it as the margin for counting a goal as in line.
constexpr int32_t kHullTurn = 28;
constexpr float kStraightDriveTicks = 64.0f;
constexpr float kWraithChaseReach = 16000.0f;
// The divisor of the tilt average in StepTowardGoal. It belongs with the factor 5 written there:
// five parts old tilt and one part new make six, so a change to one needs the other.
constexpr float kTiltBlend = 6.0f;
constexpr float kLiftRise = 5.0f;
// The side's WeaponSpec entries of the tank's guns.
constexpr int32_t kSpecTankMain = 3, kSpecTankMainBoosted = 4;
// These numbers count from 1; CreateWeapons takes 1 off to index the side's m_weaponSpecs.
constexpr int32_t kSpecTankSecondary = 5, kSpecTankSecondaryBoosted = 6;
constexpr int32_t kMainBurst = 3;
constexpr int32_t kConvergingPorts = 2;

struct Amplitudes {
    uint8_t kind;
    int16_t values[4];
};
// Place copies the row of the unit's kind into m_errorAmplitudes. A kind without a row keeps the
// values it already had, such as those copied from its prototype.
const Amplitudes kAmplitudes[] = {
    {kKindAITank, {68, 68, 34, 12}},       {kKindTurret, {68, 68, 34, 12}},
    {kKindSamSite, {68, 68, 34, 12}},      {kKindLightTurret, {68, 68, 34, 12}},
    {kKindCitadelTurret, {6, 12, 34, 12}}, {kKindHeavyTurret, {0, 0, 0, 0}},
};

// Gives null for null art and for art that is not a model; the constructors then leave the part
// nodes alone.
ModelArt* AsModel(Art* art) {
    return dynamic_cast<ModelArt*>(art);
}

// The signed turn from one angle to the other, from -1023 to 1024. From 2000 to 50 the masked
// difference is 98, a turn up through 0; from 50 to 2000 it is 1950, which becomes -98. An exact
// half turn comes out positive.
int32_t ShortestTurn(int32_t from, int32_t to) {
    int32_t d = (to - from) & 0x7ff;
    if (d > 1024) d -= 2048;
    return d;
}

} // namespace

// The spheres must come in the order hull, turret, barrel: only the first index of the turret's
// and of the barrel's is kept, and the shape updates pick each sphere's matrix by them. A pivot or
// offset passed as null counts as zero.
AITank::AITank(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t hullSpheres,
               int16_t turretSpheres, int16_t barrelSpheres, Art* art, const float* turretPivot,
               const float* barrelPivot, const float* barrelOffset)
    : AI(halfExtents, radius, spheres, static_cast<int16_t>(hullSpheres + turretSpheres + barrelSpheres),
         art) {
    m_firstTurretSphere = hullSpheres;
    m_firstBarrelSphere = static_cast<int16_t>(hullSpheres + turretSpheres);
    for (int i = 0; i < 3; ++i) {
        m_turretPivot[i] = turretPivot ? turretPivot[i] : 0.0f;
        m_barrelPivot[i] = barrelPivot ? barrelPivot[i] : 0.0f;
        m_barrelOffset[i] = barrelOffset ? barrelOffset[i] : 0.0f;
    }
    m_kind = kKindAITank;
    m_flags |= kTankFlags;
    if (ModelArt* root = AsModel(m_art)) {
        // The model tree must hold the turret as the root's first child and the barrel as the
        // turret's first child.
        m_turretNode = root->m_firstChild;
        m_barrelNode = m_turretNode ? m_turretNode->m_firstChild : nullptr;
    }
    const float a = m_halfExtents[0], b = m_halfExtents[1], c = m_halfExtents[2];
    // The four lower corners of the hull's box, in its own frame; TerrainTilt samples the ground
    // under them.
    const float corners[4][3] = {{a, -b, c}, {-a, -b, c}, {-a, -b, -c}, {a, -b, -c}};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i) m_footprint[k][i] = corners[k][i];
}

AITank::AITank(const AITank* prototype) : AI(prototype) {
    m_kind = prototype->m_kind;
    m_flags |= prototype->m_flags | kTankFlags;
    for (int i = 0; i < 3; ++i) {
        m_turretPivot[i] = prototype->m_turretPivot[i];
        m_barrelPivot[i] = prototype->m_barrelPivot[i];
        m_barrelOffset[i] = prototype->m_barrelOffset[i];
    }
    m_firstTurretSphere = prototype->m_firstTurretSphere;
    m_firstBarrelSphere = prototype->m_firstBarrelSphere;
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i) m_footprint[k][i] = prototype->m_footprint[k][i];
    for (int k = 0; k < 4; ++k) m_errorAmplitudes[k] = prototype->m_errorAmplitudes[k];
    // The instance's own copy of the model tree holds its own part nodes.
    if (ModelArt* root = AsModel(m_art)) {
        m_turretNode = root->m_firstChild;
        m_barrelNode = m_turretNode ? m_turretNode->m_firstChild : nullptr;
    }
}

AITank::~AITank() {
    DeleteMounts();
}

// The pointers are cleared after the delete, so a second call does nothing harmful: Remove and
// then the destructor both come here, and CreateWeapons starts with it.
void AITank::DeleteMounts() {
    delete m_mainMount;
    delete m_secondaryMount;
    m_mainMount = m_secondaryMount = nullptr;
}

void AITank::ResetTurret() {
    m_turretYaw = m_barrelPitch = m_turretRelativeYaw = 0;
    m_lastShotTick = 0;
    m_recoil = 0.0f;
    m_turretMotion = m_barrelMotion = 0.0f;
    m_halfRate = 0;
    m_drawnTurretRelativeYaw = m_drawnBarrelPitch = 0;
    m_aimYawError = m_aimPitchError = 0;
    m_turretEnabled = 1;
}

// The booster flag is set ahead of CreateWeapons, which asks IsBoosted to choose the weapon specs.
// ResetTurret sets the turret yaw to 0 whatever yaw the hull is placed with.
void AITank::Place(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll) {
    m_liftSound = -1;
    ResetTurret();
    Player* side = SideOfId(id);
    if (m_kind == kKindAITank && side && side->GetBoosterCount(kKindAITank) > 0) m_status |= kUnitBoosted;
    AI::Place(id, position, yaw, pitch, roll);
    m_heading = static_cast<int16_t>(yaw & 0x7ff);
    m_leadTarget = nullptr;
    // Without a side this leaves the tank with no mounts, so both mount pointers can be null on a
    // placed unit.
    CreateWeapons(side);
    // A local arrival no more than one tick after the recorded one leaves the recorded tick alone,
    // so units placed together count as one arrival.
    if (side && side == gLocalPlayer && gCurrentTick - gUnitsMission.lastArrivalTick[side->m_side] > 1)
        gUnitsMission.lastArrivalTick[side->m_side] = gCurrentTick;
    for (const Amplitudes& a : kAmplitudes)
        if (a.kind == m_kind)
            for (int k = 0; k < 4; ++k) m_errorAmplitudes[k] = a.values[k];
}

void AITank::Remove() {
    DeleteMounts();
    AI::Remove();
}

void AITank::CreateWeapons(Player* side) {
    DeleteMounts();
    if (!side) return;
    float muzzleA[3], muzzleB[3];
    const PointList* ports = MuzzlePair(side, kKindAITank, muzzleA, muzzleB);
    // Two muzzle ports make both mounts paired; any other number, or no port list, leaves them
    // unpaired.
    const int32_t paired = ports && ports->count == kConvergingPorts ? 1 : 0;
    const bool boosted = IsBoosted() != 0;
    WeaponSpec* main = side->m_weaponSpecs[(boosted ? kSpecTankMainBoosted : kSpecTankMain) - 1];
    WeaponSpec* second = side->m_weaponSpecs[(boosted ? kSpecTankSecondaryBoosted : kSpecTankSecondary) - 1];
    if (main)
        m_mainMount =
            new GunMount(this, main, kSoundTankGun, muzzleA, muzzleB, paired, paired, kMainBurst, 0, 1);
    if (second)
        m_secondaryMount =
            new GunMount(this, second, kSoundMissile3, muzzleA, muzzleB, paired, paired, 1, 0, 0);
}

void AITank::BeginOrder() {
    AI::BeginOrder();
    // The base class runs first and can leave the unit without an order, so m_order is read only
    // after this test.
    if (!m_order) return;
    switch (m_order->m_code) {
    case kOrderMoveTo:
        m_orderTarget = m_order->m_target;
        // The id is taken along only with a live pointer, so m_orderTarget and m_orderTargetId are
        // both set or both empty.
        m_orderTargetId = m_order->m_target ? m_order->m_targetId : 0;
        break;
    case kOrderAttack:
    case kOrderAttackRange:
    case kOrderAttackRockHop:
        m_aimYawError = m_aimPitchError = 0;
        break;
    case kOrderEmerge:
        m_liftSound = -1;
        break;
    default:
        break;
    }
}

int32_t AITank::Checksum() {
    // A wrapping sum: the object's sum (raw position bits) passes the ends of an int.
    return static_cast<int32_t>(static_cast<uint32_t>(AI::Checksum()) + static_cast<uint32_t>(m_turretYaw) +
                                static_cast<uint32_t>(m_turretRelativeYaw) +
                                static_cast<uint32_t>(m_barrelPitch));
}

// The rate is looked up on each call, so a change of side, record or booster state takes effect at
// the next step of the turret.
int32_t AITank::TurretTurnRate() {
    Player* side = SideOfId(m_id);
    const UnitStatRecord* record = side ? side->GetStatRecord(m_kind) : nullptr;
    if (!record) return kDefaultTurnRate;
    return IsBoosted() ? record->m_boosted[kStatTurretRate] : record->m_base[kStatTurretRate];
}

int32_t AITank::BarrelTurnRate() {
    Player* side = SideOfId(m_id);
    const UnitStatRecord* record = side ? side->GetStatRecord(m_kind) : nullptr;
    if (!record) return kDefaultTurnRate;
    return IsBoosted() ? record->m_boosted[kStatBarrelRate] : record->m_base[kStatBarrelRate];
}

void AITank::SetGoal(float x, float z) {
    AI::SetGoal(x, z);
    // The base class decides whether there is a drive at all; the step and heading below are
    // worked out only if it left the unit heading for the goal.
    if (m_lastTickInstruction != kStepToGoal) return;
    const float dx = m_goal[0] - m_position[0], dz = m_goal[2] - m_position[2];
    // Already there: this ends the drive and also keeps the division by d below from dividing by
    // zero.
    if (dx == 0.0f && dz == 0.0f) {
        m_lastTickInstruction = kStepIdle;
        return;
    }
    const float d = std::sqrt(dx * dx + dz * dz);
    // Splits the speed along the direction of the goal: dx 30, dz 40 and speed 10 give d 50 and a
    // step of 6 and 8.
    m_stepX = dx * m_speed / d;
    m_stepZ = dz * m_speed / d;
    const int32_t heading = HeadingFromVector(dx, dz) & 0x7ff;
    // Nearly in line and near: it drives straight there, forward or backward, without turning.
    const bool near = ApproxDistance2D(m_position[0], m_position[2], m_goal[0], m_goal[2]) <
                      GetSpeed() * kStraightDriveTicks;
    // Masking to half a circle makes forward and backward alike. With yaw 0, a heading of 1034
    // gives 10, under 28, so a near goal almost straight behind is reached in reverse with the yaw
    // kept.
    const int32_t off = (heading - m_yaw) & 0x3ff;
    const bool inLine = off < kHullTurn || off > 0x400 - kHullTurn;
    m_heading = static_cast<int16_t>(near && inLine ? m_yaw & 0x7ff : heading);
}

void AITank::StepTowardGoal() {
    AI::StepTowardGoal();
    // Taken after the base class has made its own step, so a blocked cell undoes just the step
    // added here.
    const float kept[3] = {m_position[0], m_position[1], m_position[2]};
    float s = GetSpeed();
    float stepX = m_stepX, stepZ = m_stepZ;
    // An enemy Wraith far ahead is chased at its own speed.
    BasicObject* t = m_order ? m_order->m_target : nullptr;
    if (t && t->m_kind == kKindWraith && t->m_id == m_order->m_targetId && !AreAllied(t->Side(), Side()) &&
        Distance2DTo(t) >= kWraithChaseReach && s > 0.0f) {
        const float wraithSpeed = WraithSpeed(t);
        stepX *= wraithSpeed / s;
        stepZ *= wraithSpeed / s;
        s = wraithSpeed;
    }
    // An axis closer to the goal than one step, plus a unit for rounding, is no longer moved, so
    // the tank does not swing back and forth over the goal. Once both axes are that close it is
    // set exactly on it.
    const float tolerance = s + 1.0f;
    if (std::fabs(m_position[0] - m_goal[0]) >= tolerance) m_position[0] += stepX;
    if (std::fabs(m_position[2] - m_goal[2]) >= tolerance) m_position[2] += stepZ;
    // A cell is 512 units wide, and the index wraps at 256 cells.
    if (IsCellBlocked((TruncateToInt(m_position[0]) >> 9) & 255, (TruncateToInt(m_position[2]) >> 9) & 255)) {
        for (int i = 0; i < 3; ++i) m_position[i] = kept[i];
        m_lastTickInstruction = kStepIdle;
    } else {
        m_position[1] = GetUnitGroundHeight(m_position[0], m_position[2]) + m_halfExtents[1];
        m_status |= kUnitMoved;
        if (std::fabs(m_position[0] - m_goal[0]) < tolerance &&
            std::fabs(m_position[2] - m_goal[2]) < tolerance) {
            m_position[0] = m_goal[0];
            m_position[2] = m_goal[2];
            m_lastTickInstruction = kStepIdle;
        }
        int32_t pitch = 0, roll = 0;
        TerrainTilt(&pitch, &roll);
        // A moving average that lets the hull settle over several steps rather than jump at an
        // edge: from 0 toward 60 the pitch becomes 10, then 18.
        m_pitch = static_cast<int16_t>((pitch + 5 * m_pitch) / static_cast<int32_t>(kTiltBlend));
        m_roll = static_cast<int16_t>((roll + 5 * m_roll) / static_cast<int32_t>(kTiltBlend));
    }
    // This runs even when the step was blocked, so the hull still turns to its heading while it
    // stands. m_heading must stay within 0 to 2047, or the two would never match.
    if ((m_yaw & 0x7ff) != m_heading) TurnHullStep();
}

float AITank::Distance2DTo(const BasicObject* other) const {
    return ApproxDistance2D(m_position[0], m_position[2], other->m_position[0], other->m_position[2]);
}

// Adds up the terrain normals under the four hull corners, turned by the yaw, and reads the tilt
// from their sum. Both results are folded to signed angles, so 2040 comes out as a pitch of -8,
// which StepTowardGoal can average with small angles.
void AITank::TerrainTilt(int32_t* pitch, int32_t* roll) const {
    float n[3] = {0, 0, 0};
    const float c = CosOf(m_yaw), s = SinOf(m_yaw);
    for (const auto& f : m_footprint) {
        const float x = m_position[0] + f[0] * c + f[2] * s;
        const float z = m_position[2] - f[0] * s + f[2] * c;
        float normal[3];
        GetTerrainNormal(normal, x, z);
        for (int i = 0; i < 3; ++i) n[i] += normal[i];
    }
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (!(length > 0.0f)) {
        *pitch = *roll = 0;
        return;
    }
    for (float& v : n) v /= length;
    // The normal in the hull's frame: forward (z) and sideways (x) components give pitch and roll.
    const float forward = n[0] * s + n[2] * c;
    const float side = n[0] * c - n[2] * s;
    *pitch = HeadingFromVector(forward, n[1]);
    *roll = -HeadingFromVector(side, n[1]);
    if (*pitch > 1024) *pitch -= 2048;
    if (*roll < -1024) *roll += 2048;
}

// Turns the shorter way and lands exactly on the heading: from 0 to 70 the yaw goes 28, 56, 70.
void AITank::TurnHullStep() {
    const int32_t d = ShortestTurn(m_yaw, m_heading);
    if (std::abs(d) > kHullTurn)
        m_yaw = static_cast<int16_t>((m_yaw + (d > 0 ? kHullTurn : -kHullTurn)) & 0x7ff);
    else
        m_yaw = m_heading;
    m_status |= kUnitMoved;
}

// The order matters: the relative yaw is taken from the turret's yaw after this tick's turn.
void AITank::AfterStep() {
    TurnTurretStep();
    UpdateTurretRelativeYaw();
}

void AITank::TurnTurretStep() {
    int32_t r = TurretTurnRate(), p = BarrelTurnRate();
    // The first step after SetTurretMotion goes at half rate, then the flag is cleared: a rate of
    // 10 gives 5 once and 10 from then on.
    if (m_halfRate) {
        r >>= 1;
        p >>= 1;
        m_halfRate = 0;
    }
    // Positive turret motion lowers the yaw, while positive barrel motion raises the pitch. The
    // turret wraps round the circle; the barrel stops at its limits, and its motion is then
    // cleared.
    if (m_turretMotion > 0.0f) {
        m_turretYaw = static_cast<int16_t>((m_turretYaw - r) & 0x7ff);
        m_status |= kUnitMoved;
    } else if (m_turretMotion < 0.0f) {
        m_turretYaw = static_cast<int16_t>((m_turretYaw + r) & 0x7ff);
        m_status |= kUnitMoved;
    }
    if (m_barrelMotion < 0.0f) {
        int32_t pitch = m_barrelPitch - p;
        if (pitch < BarrelMinPitch()) {
            pitch = BarrelMinPitch();
            m_barrelMotion = 0.0f;
        }
        m_barrelPitch = static_cast<int16_t>(pitch);
        m_status |= kUnitMoved;
    } else if (m_barrelMotion > 0.0f) {
        int32_t pitch = m_barrelPitch + p;
        if (pitch > BarrelMaxPitch()) {
            pitch = BarrelMaxPitch();
            m_barrelMotion = 0.0f;
        }
        m_barrelPitch = static_cast<int16_t>(pitch);
        m_status |= kUnitMoved;
    }
}

// yaw is a world angle from 0 to 2047, like m_turretYaw, not one relative to the hull. An axis
// that is off by no more than one tick's rate gets no motion, and once both are that close the
// turret snaps to the aim, so it cannot swing past it for ever.
void AITank::AimTurret(int32_t yaw, int32_t pitch) {
    int32_t dy = std::abs(yaw - m_turretYaw);
    if (dy > 1024) dy = 2048 - dy;
    const int32_t dp = std::abs(pitch - m_barrelPitch);
    const int32_t barrelRate = BarrelTurnRate();
    float barrel = 0.0f;
    if (pitch < m_barrelPitch && dp > barrelRate) barrel = -1.0f;
    if (pitch > m_barrelPitch && dp > barrelRate) barrel = 1.0f;
    float turret = 0.0f;
    if (dy > TurretTurnRate()) {
        const int32_t t = m_turretYaw;
        // Chooses the shorter way round, across 0 if need be. With the turret at 100 and the aim
        // at 2000 the gap is 1900, not under 1024, so the motion is 1 and the yaw falls through 0.
        if (t > 1024)
            turret = yaw < t && t - yaw < 1024 ? 1.0f : -1.0f;
        else
            turret = t < yaw && yaw - t < 1024 ? -1.0f : 1.0f;
    }
    // Set only on a change, because each SetTurretMotion makes the next step a half one; calling
    // it every tick would hold the turret at half rate.
    if (turret != m_turretMotion || barrel != m_barrelMotion) SetTurretMotion(turret, barrel);
    if (turret == 0.0f && barrel == 0.0f && (yaw != m_turretYaw || pitch != m_barrelPitch))
        SnapTurret(yaw, pitch);
}

void AITank::SetTurretMotion(float turret, float barrel) {
    m_turretMotion = turret;
    m_barrelMotion = barrel;
    m_turretEnabled = 1;
    m_halfRate = 1;
}

void AITank::SnapTurret(int32_t yaw, int32_t pitch) {
    m_turretYaw = static_cast<int16_t>(yaw & 0x7ff);
    m_barrelPitch = static_cast<int16_t>(pitch);
    m_turretEnabled = 1;
    m_status |= kUnitMoved;
}

// m_turretYaw is kept in the world, so the yaw on the hull must be worked out again whenever
// either turns. A piloted unit's relative yaw is left as it is.
void AITank::UpdateTurretRelativeYaw() {
    if (!(m_status & kUnitPiloted)) m_turretRelativeYaw = static_cast<int16_t>((m_turretYaw - m_yaw) & 0x7ff);
}

// Works in turns with StepEmerging: this starts the looping sound and sets the emerging step,
// StepEmerging lifts the tank and goes idle at ground height, and the next call here finds it high
// enough, stops the loop and ends the order. m_liftSound at -1 means no loop is running.
void AITank::ThinkOrder11() {
    if (m_lastTickInstruction == kStepEmerging) return;
    if (m_liftSound == -1) {
        gSoundManager.Play(kSoundCitadelTurn, SoundDistanceSq(m_position), 1.0f, 0.0f, kSoundPlayLoop, 1);
        m_liftSound = gSoundManager.m_lastChannel;
    }
    if (GetUnitGroundHeight(m_position[0], m_position[2]) + m_halfExtents[1] > m_position[1]) {
        m_lastTickInstruction = kStepEmerging;
        return;
    }
    gSoundManager.Stop(kSoundCitadelTurn, m_liftSound);
    gSoundManager.Play(kSoundClose, SoundDistanceSq(m_position), 1.0f, 0.0f, 0, 0);
    m_liftSound = -1;
    OrderDone();
}

void AITank::Move() {
    // Saved before the base class moves anything, so that OnMoveTakenBack can put the parts back
    // to match the hull.
    m_poseBeforeMove = PartPose{m_turretMatrix, m_barrelMatrix, m_drawnTurretRelativeYaw, m_drawnBarrelPitch};
    AI::Move();
}

// The parts go back with the hull; held back while it rises, the tank's lift falls silent.
void AITank::OnMoveTakenBack() {
    m_turretMatrix = m_poseBeforeMove.turret;
    m_barrelMatrix = m_poseBeforeMove.barrel;
    m_drawnTurretRelativeYaw = m_poseBeforeMove.drawnTurretRelativeYaw;
    m_drawnBarrelPitch = m_poseBeforeMove.drawnBarrelPitch;
    if (m_lastTickInstruction != kStepEmerging) return;
    if (m_liftSound != -1) gSoundManager.Stop(kSoundCitadelTurn, m_liftSound);
    m_liftSound = -1;
}

void AITank::StepEmerging() {
    m_status |= kUnitMoved;
    if (gSoundManager.m_enabled && m_liftSound != -1 &&
        gSoundManager.IsPlaying(kSoundCitadelTurn, m_liftSound))
        gSoundManager.SetVolumeAt(kSoundCitadelTurn, SoundDistanceSq(m_position), m_liftSound);
    m_position[1] += kLiftRise;
    // The same test as in ThinkOrder11, turned round, so the two agree on when the rise is over. A
    // tank 12 units too low needs three steps of 5.
    if (!(GetUnitGroundHeight(m_position[0], m_position[2]) + m_halfExtents[1] > m_position[1]))
        m_lastTickInstruction = kStepIdle;
    int32_t pitch = 0, roll = 0;
    TerrainTilt(&pitch, &roll);
    // The tilt is taken over at once here, without the average used while driving.
    m_pitch = static_cast<int16_t>(pitch);
    m_roll = static_cast<int16_t>(roll);
}

// The parts' matrices: the turret turns about y at its pivot; the barrel tilts about x at its pivot,
// shifted by its axis offset.
void AITank::BuildPartMatrices() {
    // The relative yaw is used because this matrix is multiplied onto the hull's orientation,
    // which already holds the hull's yaw.
    MakePoseMatrix(&m_turretMatrix, m_turretRelativeYaw, 0, 0, m_turretPivot);
    const float at[3] = {m_barrelPivot[0] + m_barrelOffset[0], m_barrelPivot[1] + m_barrelOffset[1],
                         m_barrelPivot[2] + m_barrelOffset[2]};
    MakePoseMatrix(&m_barrelMatrix, 0, m_barrelPitch, 0, at);
}

void AITank::UpdateOrientation() {
    AI::UpdateOrientation();
    BuildPartMatrices();
}

void AITank::UpdateCollisionShape() {
    if (!m_worldSpheres) return;
    Matrix34 turret, barrel;
    // Each part hangs on the one before: hull times turret, then that times barrel. The order of
    // the factors must stay.
    MultiplyMatrix34(&turret, &m_orientation, &m_turretMatrix);
    MultiplyMatrix34(&barrel, &turret, &m_barrelMatrix);
    for (int16_t i = 0; i < m_sphereCount; ++i) {
        // With the first turret sphere at 4 and the first barrel sphere at 6, spheres 0 to 3
        // follow the hull, 4 and 5 the turret and the rest the barrel. Each takes three floats in
        // the output.
        const Matrix34* m = i < m_firstTurretSphere   ? &m_orientation
                            : i < m_firstBarrelSphere ? &turret
                                                      : &barrel;
        MuzzlePoint(m, m_spheres[i].m_centre, m_worldSpheres + 3 * i);
    }
}

// Built from the same matrices as the collision shape, so the recoil seen in the drawn barrel does
// not shift it.
void AITank::BarrelWorldMatrix(Matrix34* out) const {
    Matrix34 turret;
    MultiplyMatrix34(&turret, &m_orientation, &m_turretMatrix);
    MultiplyMatrix34(out, &turret, &m_barrelMatrix);
}

void AITank::UpdateModelMatrix() {
    AI::UpdateModelMatrix();
    // The drawn angles are kept apart from the simulated ones; Move saves them and OnMoveTakenBack
    // restores them along with the matrices.
    m_drawnTurretRelativeYaw = m_turretRelativeYaw;
    m_drawnBarrelPitch = m_barrelPitch;
    if (m_turretNode)
        MakePoseMatrix(&m_turretNode->m_modelMatrix, m_drawnTurretRelativeYaw, 0, 0, m_turretPivot);
    if (m_barrelNode) {
        // The recoil pulls the barrel back along its axis.
        const float at[3] = {m_barrelPivot[0] + m_barrelOffset[0], m_barrelPivot[1] + m_barrelOffset[1],
                             m_barrelPivot[2] + m_barrelOffset[2] - m_recoil * 0.5f};
        MakePoseMatrix(&m_barrelNode->m_modelMatrix, 0, m_drawnBarrelPitch, 0, at);
    }
}

void AITank::UpdateModelSpheres() {
    if (!m_drawnSpheres || !m_art) return;
    Matrix34 turret, barrel;
    // A part without a model node falls back on its collision matrix, so the drawn spheres can
    // still be placed.
    MultiplyMatrix34(&turret, &m_art->m_modelMatrix,
                     m_turretNode ? &m_turretNode->m_modelMatrix : &m_turretMatrix);
    MultiplyMatrix34(&barrel, &turret, m_barrelNode ? &m_barrelNode->m_modelMatrix : &m_barrelMatrix);
    for (int16_t i = 0; i < m_sphereCount; ++i) {
        const Matrix34* m = i < m_firstTurretSphere   ? &m_art->m_modelMatrix
                            : i < m_firstBarrelSphere ? &turret
                                                      : &barrel;
        MuzzlePoint(m, m_spheres[i].m_centre, m_drawnSpheres + 3 * i);
    }
}

void AITank::Draw() {
    constexpr int32_t kRecoilTicks = 15;
    constexpr float kRecoilPerTick = 6.6666665f;
    // The recoil falls from 100 at the shot to 0 after 15 ticks; 3 ticks after it is about 80, and
    // UpdateModelMatrix pulls the barrel back by half of that, 40 units.
    m_recoil = m_lastShotTick + kRecoilTicks < gFrameTick
                   ? 0.0f
                   : 100.0f - static_cast<float>(gFrameTick - m_lastShotTick) * kRecoilPerTick;
    AI::Draw();
}
