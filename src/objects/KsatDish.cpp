/*
 * Runs a building that charges up from its side's energy buildings and, once full, counts as one
 * ready strike until it fires or is removed. Each tick may draw a new motion pattern, tends the
 * fires, moves and poses the parts, and charges last. The simulated head yaw and elevation drive
 * the collision spheres and the fire points, while a separate drawn pair follows them for the
 * model tree. The charge, the kCharged bit and the side's ready count belong together: Charge
 * raises the count, and firing and both removals lower it through UncountCharged.
 */
#include "objects/KsatDish.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "frame/SaveStream.h"
#include "frame/SineTable.h"
#include "objects/Citadel.h"
#include "objects/EnergyBuilding.h"
#include "objects/FireEffect.h"
#include "objects/KsatStrike.h"
#include "objects/NamedStructure.h"
#include "objects/Upgrade.h"
#include "objects/WeaponMount.h"
#include "render/ModelArt.h"
#include "render/PockMarks.h"
#include "render/Terrain.h"
#include "render/WorldSize.h"
#include "world/CitadelSideState.h"
#include "world/ContactRecord.h"
#include "world/HumanSideState.h"
#include "world/MissionLink.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/PrototypeModels.h"
#include "world/RandomTable.h"
#include "world/Targeting.h"
#include "world/TickLoop.h"
#include "world/VisibilityGrid.h"

namespace {

constexpr int32_t kStatCapacity = 5;
constexpr int32_t kMotionModes = 6;
// The fixed part is added to the random one, so a draw of 0 still sets the next change 32 ticks
// ahead.
constexpr int32_t kModeSpanRandom = 128, kModeSpanLeast = 32;
constexpr float kChargeShare = 0.5f;
constexpr int32_t kCraterSize = 1024;
// The entry of a human side's ready call-ins that counts its ready strikes.
constexpr int32_t kReadyStrikesEntry = 7;
// A targetable hard point whose head turns on its own, as a tank's turret does (a soldier takes it on
// with its launcher as it would a tank); it aims from its centre.
constexpr uint32_t kDishFlags =
    uint32_t{kFlagTargetable} | uint32_t{kFlagAimHeight} | uint32_t{kFlagHardPoint};
constexpr int32_t kFireTickMask = 15; // fires follow the damage once every 16 ticks
constexpr float kFireWidth = 900.0f;
constexpr float kFireHeight = 600.0f;
constexpr int32_t kHeadBounces = 3;

// Each result lands at its sphere's own index, so calls over neighbouring ranges fill one shared
// array: sphere 4 is written to out[12] to out[14].
void CarrySpheres(const Matrix34& pose, const CollisionSphere* spheres, int32_t first, int32_t end,
                  float* out) {
    for (int32_t i = first; i < end; ++i) MuzzlePoint(&pose, spheres[i].m_centre, out + 3 * i);
}

} // namespace

KsatBuilding::KsatBuilding(const float* halfExtents, float radius, CollisionSphere* spheres,
                           const TurretModelSet& set, Art* art)
    : MovingStructure(halfExtents, radius, spheres,
                      static_cast<int16_t>(set.baseSpheres + set.turretSpheres + set.gunSpheres), art) {
    m_kind = kKindKsatDish;
    m_flags |= kDishFlags;
    // The sphere array is ordered base, head, dish, so the counts become start indexes. With 3
    // base, 2 head and 1 dish spheres the head starts at 3, the dish at 5, and the total is 6.
    m_firstHeadSphere = static_cast<int16_t>(set.baseSpheres);
    m_firstDishSphere = static_cast<int16_t>(set.baseSpheres + set.turretSpheres);
    std::copy(set.turretPivot, set.turretPivot + 3, m_headOffset);
    std::copy(set.gunPivot, set.gunPivot + 3, m_dishOffset);
    std::copy(set.hinge, set.hinge + 3, m_dishHinge);
    FindFirePoints(spheres, set.baseSpheres, set.turretSpheres);
}

// Fire 1 on the base sphere reaching farthest along x, fire 2 on the head's highest sphere, each raised
// by half that sphere's radius.
void KsatBuilding::FindFirePoints(const CollisionSphere* spheres, int32_t baseCount, int32_t headCount) {
    if (!spheres) return;
    for (int32_t i = 0; i < baseCount; ++i) {
        const CollisionSphere& b = spheres[i];
        // The first sphere is taken whatever its x, because the stored point starts at zero and
        // would otherwise beat a base lying wholly at negative x. On a tie the earlier sphere
        // stays.
        if (i > 0 && !(b.m_centre[0] > m_modelFirePoints[0][0])) continue;
        std::copy(b.m_centre, b.m_centre + 3, m_modelFirePoints[0]);
        m_modelFirePoints[0][1] += b.m_radius / 2.0f;
    }
    for (int32_t i = 0; i < headCount; ++i) {
        const CollisionSphere& h = spheres[baseCount + i];
        // Ranking and result use the same raised height. A sphere centred at 100 with radius 40
        // scores 120 and beats one centred at 110 with radius 10, which scores 115.
        const float top = h.m_centre[1] + h.m_radius / 2.0f;
        if (i > 0 && !(top > m_modelFirePoints[1][1])) continue;
        std::copy(h.m_centre, h.m_centre + 3, m_modelFirePoints[1]);
        m_modelFirePoints[1][1] = top;
    }
}

// An instance copies the split indexes, offsets and fire points already worked out for the
// prototype, so a new field derived from the model set has to be copied here too.
KsatBuilding::KsatBuilding(const KsatBuilding* prototype) : MovingStructure(prototype) {
    m_kind = kKindKsatDish;
    m_flags |= kDishFlags;
    m_firstHeadSphere = prototype->m_firstHeadSphere;
    m_firstDishSphere = prototype->m_firstDishSphere;
    std::copy(prototype->m_headOffset, prototype->m_headOffset + 3, m_headOffset);
    std::copy(prototype->m_dishOffset, prototype->m_dishOffset + 3, m_dishOffset);
    std::copy(prototype->m_dishHinge, prototype->m_dishHinge + 3, m_dishHinge);
    std::copy(&prototype->m_modelFirePoints[0][0], &prototype->m_modelFirePoints[0][0] + 3 * kFires,
              &m_modelFirePoints[0][0]);
}

void KsatBuilding::PlaceWithUpgrade(int32_t id, float* position, int32_t yaw, int32_t pitch, int32_t roll,
                                    Upgrade* upgrade, int32_t fit) {
    // Angles and motion are reset before the base class places the building, so nothing in that
    // call sees the pose of an earlier use.
    m_headYaw = m_drawnHeadYaw = 0;
    m_elevation = m_drawnElevation = kRestElevation;
    m_motionMode = static_cast<int16_t>(RandomScaled(kMotionModes));
    m_nextModeChange = gCurrentTick + RandomScaled(kModeSpanRandom) + kModeSpanLeast;
    MovingStructure::PlaceWithUpgrade(id, position, yaw, pitch, roll, upgrade, fit);
    Player* side = SideOfId(id);
    // The capacity is read once at placement, so a later change of the stat does not reach a
    // standing dish. Without a side it is 0.
    m_capacity = side ? static_cast<float>(side->GetStat(kKindKsatDish, kStatCapacity, 0)) : 0.0f;
    // A dish installed with its level stands from the start: it charges at once. One that comes down
    // under a carrier waits for its landing.
    m_charge = upgrade && upgrade->m_state == Upgrade::kInstalled ? 0.0f : kNotCharging;
    // The pointers are only cleared here; stopping the fires is the work of Remove and
    // RemoveQuietly.
    for (FireEffect*& fire : m_fires) fire = nullptr;
}

void KsatBuilding::HandleUniverseTick() {
    if (m_nextModeChange < gCurrentTick) {
        m_motionMode = static_cast<int16_t>(RandomScaled(kMotionModes));
        m_nextModeChange = gCurrentTick + RandomScaled(kModeSpanRandom) + kModeSpanLeast;
    }
    const bool seen = IsSeenByAnyPlayer(this) != 0;
    if (seen && (gCurrentTick & kFireTickMask) == 0) KeepFires();
    if (seen) SmokeFromFires(m_fires[0], m_fires[1]);
    Move();
    // Move can bring the building down. Charging after that could count a ready strike for a dish
    // that is gone.
    if (m_hitPoints <= 0 || m_id == 0) return;
    Charge();
}

void KsatBuilding::KeepFires() {
    // Health is multiplied rather than divided, so no rounding shifts the limits. With 200 points
    // at most, fire 1 burns at 99 and goes out at 100, fire 2 burns at 49 and goes out at 50.
    // Repairs therefore put the fires out again.
    const int32_t most = GetMaxHitPoints();
    for (int32_t f = 0; f < kFires; ++f) {
        // Fire 1 below half health, fire 2 below a quarter.
        const int32_t share = f == 0 ? 2 : 4;
        if (share * m_hitPoints >= most)
            BurnOutFire(m_fires[f]);
        else
            LightFire(m_fires[f], m_firePoints[f], kFireWidth, kFireHeight);
    }
}

// The side's energy buildings share their charge among its dishes still charging.
void KsatBuilding::Charge() {
    Player* side = SideOfId(m_id);
    const HumanSideState* human = side ? side->Human() : nullptr;
    const CitadelSideState* holder = side ? side->CitadelSide() : nullptr;
    if (!human || !holder || side->m_side >= kSideImperium) return;
    // Both tests matter: -1 marks a dish that has not landed, and capacity + 1 one already counted
    // as ready. Neither takes a share.
    if (m_charge > kNotCharging && m_charge < m_capacity) {
        const int32_t energy = holder->m_upgradeCounts[kUpgradeEnergyBuilding];
        // Dishes already holding a ready strike take no share. With 4 energy buildings, 3 dishes
        // and 1 ready strike, 2 dishes share and each gains 0.5 * 4 / 2 = 1 per tick. The test for
        // more than 0 dishes also guards the division.
        const int32_t dishes =
            holder->m_upgradeCounts[kUpgradeKsatDish] - human->m_callInCounts[kReadyStrikesEntry];
        if (energy != 0 && dishes > 0)
            m_charge = std::min(m_capacity, m_charge + kChargeShare * static_cast<float>(energy) /
                                                           static_cast<float>(dishes));
    }
    // The exact float comparison works because std::min returns the capacity itself once the sum
    // reaches it. A dish with capacity 0 passes at charge 0, without any energy building.
    if (m_charge == m_capacity && m_hitPoints > 0) {
        side->IncreaseReady(kKindKsatStrike);
        // Going one past the capacity keeps this branch from running again next tick and counting
        // the same strike twice.
        m_charge = m_capacity + 1.0f;
        m_state |= kCharged;
    }
}

// A dish not yet charging reports 100, since its -1 is raised to 0. With capacity 200 and charge
// 50 the result is 75. The fraction is dropped, so 299 of 300 already gives 0; kCharged, not this
// figure, decides whether it can fire.
int32_t KsatBuilding::ChargeRemaining() const {
    if (m_charge >= m_capacity) return 0;
    // Keeps a capacity of 0 out of the division below.
    if (m_capacity <= 0.0f) return 100;
    return static_cast<int32_t>(100.0f - std::max(0.0f, m_charge) * 100.0f / m_capacity);
}

int32_t KsatBuilding::FireStrike(uint32_t x, uint32_t z) {
    if (!(m_state & kCharged) || !m_upgrade) return 1;
    Player* owner = m_upgrade->m_citadel ? m_upgrade->m_citadel->m_owner : nullptr;
    // The height of 0 serves only the sound distance; the launch takes just x and z and finds the
    // ground itself.
    const float point[3] = {static_cast<float>(x), 0.0f, static_cast<float>(z)};
    // A point outside the world calls nothing down and keeps the charge.
    if (!owner || !LaunchKsatStrike(*owner, point[0], point[2])) return 1;
    gSoundManager.Play(kSoundKillerSat, SoundDistanceSq(point), 1.0f, 0.0f, 0, 0);
    // The charge is spent only after the launch has succeeded. Setting it to 0, not kNotCharging,
    // lets the next charge begin on the following tick.
    m_charge = 0.0f;
    UncountCharged();
    return 0;
}

// Testing the bit first makes repeated calls harmless: a dish that fires and is then removed
// lowers the ready count once.
void KsatBuilding::UncountCharged() {
    if (!(m_state & kCharged)) return;
    if (Player* side = SideOfId(m_id)) side->DecreaseReady(kKindKsatStrike);
    m_state &= static_cast<uint8_t>(~kCharged);
}

void KsatBuilding::Remove() {
    for (FireEffect*& fire : m_fires) StopFire(fire);
    // Must come before the base removal, while m_id still leads to the side whose count is
    // lowered.
    UncountCharged();
    MovingStructure::Remove();
}

void KsatBuilding::RemoveQuietly() {
    for (FireEffect*& fire : m_fires) StopFire(fire);
    UncountCharged();
    MovingStructure::RemoveQuietly();
}

// Changes the angles for the current pattern, then poses the building from them. Mode 0 has no
// case and holds the head and dish still. The elevation is clamped at both ends, so a long nod
// stops at its limit.
void KsatBuilding::Move() {
    const auto lower = [this](int32_t by) {
        m_elevation = static_cast<int16_t>(std::max<int32_t>(kLowestElevation, m_elevation - by));
    };
    const auto raise = [this](int32_t by) {
        m_elevation = static_cast<int16_t>(std::min<int32_t>(kHighestElevation, m_elevation + by));
    };
    switch (m_motionMode) {
    case 1:
        m_headYaw = static_cast<int16_t>(m_headYaw - 2);
        break;
    case 2:
        m_headYaw = static_cast<int16_t>(m_headYaw + 2);
        break;
    case 3:
        lower(2);
        break;
    case 4:
        raise(2);
        break;
    case 5:
        m_headYaw = static_cast<int16_t>(m_headYaw - 3);
        // Bit 0x40 flips every 64 ticks, so the dish nods down for 64 ticks and up for the next 64
        // while the head keeps turning.
        if (gCurrentTick & 0x40)
            lower(1);
        else
            raise(1);
        break;
    default:
        break;
    }
    // A full turn is 2048 steps, and the mask wraps negative angles as well: -2 becomes 2046.
    m_headYaw = static_cast<int16_t>(m_headYaw & 0x7ff);
    PoseAndPush();
    // A building brought down by what it touched has put its fires out.
    if (m_hitPoints <= 0 || m_id == 0) return;
    for (int32_t f = 0; f < kFires; ++f) CarryFire(m_fires[f], m_firePoints[f]);
}

void KsatBuilding::PoseHead(int32_t yaw, Matrix34* out) const {
    // A turn about the upright axis, then the shift to the pivot. At yaw 512, a quarter turn, the
    // head's z axis points along the base's x axis.
    const float c = CosOf(yaw), s = SinOf(yaw);
    *out = Matrix34{{{c, 0, s, m_headOffset[0]}, {0, 1, 0, m_headOffset[1]}, {-s, 0, c, m_headOffset[2]}}};
}

void KsatBuilding::PoseDish(int32_t elevation, Matrix34* out) const {
    HingePose(out, m_dishOffset, m_dishHinge, elevation);
}

// The dish hangs on the head and the head on the base, so the poses are multiplied in that order.
// Simulation and drawing share this chain and differ only in the matrices they pass; out needs
// three floats for each sphere.
void KsatBuilding::CarryPartSpheres(const Matrix34& base, const Matrix34& head, const Matrix34& dish,
                                    float* out) const {
    Matrix34 headPose, dishPose;
    MultiplyMatrix34(&headPose, &base, &head);
    MultiplyMatrix34(&dishPose, &headPose, &dish);
    CarrySpheres(base, m_spheres, 0, m_firstHeadSphere, out);
    CarrySpheres(headPose, m_spheres, m_firstHeadSphere, m_firstDishSphere, out);
    CarrySpheres(dishPose, m_spheres, m_firstDishSphere, m_sphereCount, out);
}

// Stores the part poses relative to their parents. UpdateCollisionShape reads them, so it has to
// run after this or the spheres keep the old angles.
void KsatBuilding::UpdateOrientation() {
    Mover::UpdateOrientation();
    PoseHead(m_headYaw, &m_headMatrix);
    PoseDish(m_elevation, &m_dishMatrix);
}

void KsatBuilding::UpdateCollisionShape() {
    Matrix34 head;
    MultiplyMatrix34(&head, &m_orientation, &m_headMatrix);
    // Fire points are worked out before the sphere test, because fires need them even when the
    // building has no sphere arrays.
    MuzzlePoint(&m_orientation, m_modelFirePoints[0], m_firePoints[0]);
    MuzzlePoint(&head, m_modelFirePoints[1], m_firePoints[1]);
    if (!m_worldSpheres || !m_spheres) return;
    CarryPartSpheres(m_orientation, m_headMatrix, m_dishMatrix, m_worldSpheres);
}

void KsatBuilding::SnapDrawnPose() {
    MovingStructure::SnapDrawnPose();
    m_drawnHeadYaw = m_headYaw;
    m_drawnElevation = m_elevation;
}

// The head turns the short way round; the elevation, which never wraps, by its plain difference.
void KsatBuilding::Interpolate() {
    // The step is taken once and shared, so the base, head and dish advance by the same fraction
    // in a frame.
    const float step = NextDrawnStep();
    MoveDrawnPose(step);
    m_drawnHeadYaw = static_cast<int16_t>(StepDrawnAngle(m_drawnHeadYaw, m_headYaw, step) & 0x7ff);
    // The cast drops the fraction: at a step of 0.5 a gap of 10 closes by 5, while a gap of 1
    // stays until a larger step.
    m_drawnElevation = static_cast<int16_t>(
        m_drawnElevation + static_cast<int32_t>(static_cast<float>(m_elevation - m_drawnElevation) * step));
}

// The drawable's tree: the base holding the head, which holds the dish.
void KsatBuilding::UpdateModelMatrix() {
    Mover::UpdateModelMatrix();
    // The cast gives null for art of another type as well as for no art, and the parts are then
    // skipped.
    auto* root = dynamic_cast<ModelArt*>(m_art);
    ModelArt* head = root ? root->m_firstChild : nullptr;
    if (!head) return;
    PoseHead(m_drawnHeadYaw, &head->m_modelMatrix);
    if (head->m_firstChild) PoseDish(m_drawnElevation, &head->m_firstChild->m_modelMatrix);
}

void KsatBuilding::UpdateModelSpheres() {
    if (!m_drawnSpheres || !m_spheres) return;
    Matrix34 scratch, head, dish;
    PoseHead(m_drawnHeadYaw, &head);
    PoseDish(m_drawnElevation, &dish);
    CarryPartSpheres(DrawnPoseMatrix(&scratch), head, dish, m_drawnSpheres);
}

// The loss is announced once, by the removal that follows.
void KsatBuilding::Die(BasicObject* killer) {
    BlowUp(killer);
    const auto* root = dynamic_cast<const ModelArt*>(m_art);
    const ModelArt* headNode = root ? root->m_firstChild : nullptr;
    const ModelArt* dishNode = headNode ? headNode->m_firstChild : nullptr;
    Matrix34 head, dish;
    MultiplyMatrix34(&head, &m_orientation, &m_headMatrix);
    MultiplyMatrix34(&dish, &head, &m_dishMatrix);
    // Building and head yaw are added and wrapped: 1900 + 300 gives 152.
    const int32_t yaw = (m_yaw + m_headYaw) & 0x7ff;
    // The head tumbles off and burns out; the dish blows up where it lands.
    ThrowPiece(headNode, head, yaw, 0, m_firstHeadSphere, m_firstDishSphere - m_firstHeadSphere, kHeadBounces,
               true);
    ThrowPiece(dishNode, dish, yaw, m_elevation, m_firstDishSphere, m_sphereCount - m_firstDishSphere, 0,
               false);
    AddPockMark(m_position[0], m_position[2], kCraterSize);
}

void KsatBuilding::Announce(int32_t event) {
    AnnounceHardPointBuilding(this, kSoundSpeechKillerSat, event);
}

// The record holds the charge and the capacity; a loaded dish draws its next motion at its first
// tick, its head and dish where the bank's copy holds them.
void KsatBuilding::Save(SaveStream& stream) {
    stream.WriteFloat(m_charge).WriteFloat(m_capacity);
    MovingStructure::Save(stream);
}

int32_t KsatBuilding::Load(SaveStream& stream) {
    // Fires are not in the record. The pointers start empty, and KeepFires lights what the loaded
    // health calls for.
    for (FireEffect*& fire : m_fires) fire = nullptr;
    // Reading into locals leaves the charge and capacity members untouched when the record is
    // refused. The order must match Save, with the base class's data last.
    float charge = 0.0f, capacity = 0.0f;
    stream.ReadFloat(charge).ReadFloat(capacity);
    // A charge that is no number, or beyond what charging can reach, is refused.
    if (stream.m_failed || !(capacity >= 0.0f) || !(charge >= kNotCharging && charge <= capacity + 1.0f)) {
        stream.m_failed = 1;
        return 0;
    }
    m_charge = charge;
    m_capacity = capacity;
    m_drawnHeadYaw = m_headYaw;
    m_drawnElevation = m_elevation;
    return MovingStructure::Load(stream);
}
