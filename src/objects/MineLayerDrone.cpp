/*
 * Flies a drone out, brings it to a hover and has it throw mine shots until its count or its time
 * runs out. Launch gives the first velocity and clears the counters; ApplyGravity then brakes it,
 * steers its height and winds up the spins that Advance turns into angles. The roll is the clock
 * between the phases: HandleUniverseTick calls DropMine only once the roll has reached the
 * throwing tilt. Mines and mine shots are borrowed from ObjectBank, so one that is not added to a
 * side has to be returned.
 */
#include "objects/MineLayerDrone.h"

#include <cmath>

#include "frame/SineTable.h"
#include "objects/GroundMine.h"
#include "objects/MineShot.h"
#include "objects/Shot.h"
#include "objects/WeaponSpec.h"
#include "render/ModelArt.h"
#include "render/Terrain.h"
#include "render/WorldSize.h"
#include "world/HumanSideState.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PassabilityGrid.h"
#include "world/PlayerBase.h"
#include "world/RandomTable.h"
#include "world/TickLoop.h"

namespace {

constexpr float kFlyOutDrag = 0.7f;
constexpr int16_t kFullYawSpin = 120;
constexpr int16_t kYawSpinStep = 2;
constexpr int16_t kTiltedRoll = 65;   // the tilt stops here
constexpr int16_t kThrowingRoll = 64; // and the throws start here
constexpr float kHoverBand = 100.0f;
constexpr float kClimbShare = 0.05f;
constexpr float kLowestHover = 200.0f;
constexpr int32_t kThrowPause = 16;
constexpr int32_t kThrowReach = 4096;
constexpr float kThrowLift = 50.0f;
constexpr int32_t kDroneMinePosition = 17;
constexpr int32_t kPlacerWraith = kKindWraith;
constexpr int32_t kDebrisStep = 3, kDebrisLife = 3;

int32_t CellOf(float v) {
    return static_cast<int32_t>(v) >> kCellShift;
}

bool OnBlockedCell(float x, float z) {
    return IsCellBlocked(CellOf(x), CellOf(z)) != 0;
}

// An instance of a kind the mission filed, or none: the bank must not make a prototype during play.
BasicObject* TakeFiled(uint8_t kind, const WeaponSpec* spec) {
    // Without a weapon there is no model to look up, so the result is null and callers must test
    // for it.
    const auto model = static_cast<int16_t>(spec ? spec->m_shotModel : 0);
    if (!spec || !ObjectBank::FindPrototype(kind, model)) return nullptr;
    return ObjectBank::Take(kind, model);
}

} // namespace

WeaponSpec* DroneMineSpec(const BasicObject* drone) {
    Player* owner = SideOfId(drone->m_id);
    const HumanSideState* side = owner ? owner->Human() : nullptr;
    // The position counts from 1 and the array from 0, so position 17 reads element 16.
    return side ? side->m_wraithSpecs[kDroneMinePosition - 1] : nullptr;
}

MineLayerDrone::MineLayerDrone(const float* halfExtents, float radius, CollisionSphere* spheres,
                               int16_t sphereCount, Art* art)
    : Projectile(halfExtents, radius, spheres, sphereCount, art) {
    m_kind = kKindMineLayerDrone;
    m_flags |= kFlagNeverTarget;
}

MineLayerDrone::MineLayerDrone(const MineLayerDrone* prototype) : Projectile(prototype) {
    m_kind = kKindMineLayerDrone;
    m_flags |= kFlagNeverTarget;
}

BasicObject* CopyMineLayerDrone(const BasicObject* prototype) {
    return new MineLayerDrone(static_cast<const MineLayerDrone*>(prototype));
}

void MineLayerDrone::Launch(int32_t id, const float* point, int32_t yaw, int32_t pitch, int32_t roll,
                            WeaponSpec* spec, BasicObject* owner) {
    m_launchTick = gCurrentTick;
    m_spec = spec;
    m_owner = owner;
    m_ownerId = owner ? owner->m_id : 0;
    m_lastDropTick = 0;
    m_minesLaid = 0;
    const float speed = spec ? spec->m_speed : 0.0f;
    Projectile::Launch(id, point, yaw, pitch, roll, speed);
    // The extra climb is a whole number of hundredths of the weapon's speed: a random value of
    // 0.37 gives 3, so 3 % of it.
    m_velocity[1] += static_cast<float>(static_cast<int32_t>(NextRandomValue() * 10.0f)) * speed * 0.01f;
    // A level launch (pitch 0) multiplies the ground speed by 10, a quarter turn (512 of 2048) by
    // 20. The drag in ApplyGravity soon eats this up.
    const float outward = SinOf(pitch) * 10.0f + 10.0f;
    m_velocity[0] *= outward;
    m_velocity[2] *= outward;
    m_yawSpin = m_pitchSpin = m_rollSpin = 0;
    // The launch angles have done their work by now. The roll must start from 0, since its slow
    // rise to the tilt is what delays the first throw.
    m_yaw = m_pitch = m_roll = 0;
    UpdateOrientation();
    UpdateCollisionShape();
}

void MineLayerDrone::ApplyGravity() {
    // Each call keeps 70 % of the ground speed, so after ten calls less than 3 % is left.
    m_velocity[0] *= kFlyOutDrag;
    m_velocity[2] *= kFlyOutDrag;
    // The yaw spin grows by 2 a call and reaches 120 after 60 calls; only then does the roll
    // begin, one unit a tick.
    if (m_yawSpin < kFullYawSpin)
        m_yawSpin = static_cast<int16_t>(m_yawSpin + kYawSpinStep);
    else
        m_rollSpin = 1;
    // This has to follow the branch above, which sets the roll spin again on every call once the
    // yaw spin is full. Stopping at 65 keeps the roll at or above the 64 that the throws need.
    if (m_roll >= kTiltedRoll) m_rollSpin = 0;
    const float target = GetTerrainHeight(m_position[0], m_position[2]) + kHoverHeight;
    const float climb = kClimbShare * (m_spec ? m_spec->m_speed : 0.0f);
    // Outside a band of 100 units round the hover height the climb speed changes by 5 % of the
    // weapon's speed a call. Inside it the vertical speed is cleared, so the drone rests there
    // instead of swinging about the target.
    if (std::fabs(m_position[1] - target) >= kHoverBand)
        m_velocity[1] += m_position[1] > target ? -climb : climb;
    else
        m_velocity[1] = 0.0f;
}

void MineLayerDrone::Advance() {
    // Kept so that a refused step can be undone on all three axes, the height included; the spins
    // below go on regardless.
    const float was[3] = {m_position[0], m_position[1], m_position[2]};
    for (int i = 0; i < 3; ++i) m_position[i] += m_velocity[i];
    // It never flies onto a blocked cell (nor out of the world, whose cells all read as blocked).
    if (OnBlockedCell(m_position[0], m_position[2]))
        for (int i = 0; i < 3; ++i) m_position[i] = was[i];
    m_yaw = static_cast<int16_t>((m_yaw + m_yawSpin) & 0x7ff);
    int32_t pitch = (m_pitch + m_pitchSpin) & 0x7ff;
    // Pitch and roll are kept from -1023 to 1024, so 1025 becomes -1023. The signed form matters
    // to the roll, which is compared with the tilt thresholds.
    m_pitch = static_cast<int16_t>(pitch > 1024 ? pitch - 2048 : pitch);
    int32_t roll = (m_roll + m_rollSpin) & 0x7ff;
    m_roll = static_cast<int16_t>(roll > 1024 ? roll - 2048 : roll);
    UpdateOrientation();
    UpdateCollisionShape();
}

void MineLayerDrone::OnTerrainHit(const float*) {
    m_position[1] = GetTerrainHeight(m_position[0], m_position[2]) + kHoverHeight;
    m_velocity[1] = 0.0f;
    UpdateOrientation();
    UpdateCollisionShape();
}

void MineLayerDrone::HandleUniverseTick() {
    // Move can end the drone, and its record may then serve another object. A changed id or spent
    // hit points mean that nothing more may be done with it this tick.
    const int32_t id = m_id;
    Move();
    if (m_id != id || m_hitPoints <= 0) return;
    float* p = m_position;
    const float ground = GetTerrainHeight(p[0], p[2]);
    WeaponSpec* mines = DroneMineSpec(this);
    if (OnBlockedCell(p[0], p[2]) && (m_velocity[0] == 0.0f || m_velocity[2] == 0.0f)) {
        // Stuck over a blocked cell it lays where it hovers, without a throw.
        m_velocity[0] = m_velocity[2] = 0.0f;
        if (BasicObject* probe = TakeFiled(kKindGroundMine, mines)) {
            const float at[3] = {p[0], ground, p[2]};
            if (probe->IsSpaceFree(at)) ++m_minesLaid;
            ObjectBank::Return(probe);
        }
    }
    if (p[1] < ground + kLowestHover) {
        p[1] = ground + kLowestHover;
        UpdateOrientation();
        UpdateCollisionShape();
    }
    // The pause must be exceeded, not just met: after a throw at tick 100 the next can come at
    // 117. The sum is made in 64 bits so that it cannot overflow.
    if (m_roll >= kThrowingRoll && static_cast<int64_t>(m_lastDropTick) + kThrowPause < gCurrentTick)
        DropMine();
    // With no weapon the count is 0, which is met at once, so such a drone ends on its first full
    // tick.
    const int32_t mineCount = m_spec ? m_spec->m_lifeTicks : 0;
    if (static_cast<int64_t>(gCurrentTick) <= static_cast<int64_t>(m_launchTick) + kMostTicks &&
        m_minesLaid < mineCount)
        return;
    const float at[3] = {p[0], p[1], p[2]};
    Impact(at, nullptr, 0);
    Player* side = SideOfId(m_id);
    if (BasicObject* last = side ? TakeFiled(kKindGroundMine, mines) : nullptr) {
        const float under[3] = {p[0], ground, p[2]};
        // The order matters: an id is drawn from the side only when the space is free, and the
        // mine joins the side only when it was deployed. Otherwise it goes back to the bank.
        if (last->IsSpaceFree(under) &&
            DeployGroundMine(last, side->NewObjectId(), under, mines, kPlacerWraith))
            side->AddObject(last);
        else
            ObjectBank::Return(last);
    }
    Remove();
}

int32_t MineLayerDrone::DropMine() {
    const float reach = m_radius;
    // The distance runs from the drone's own radius up to 4096 units. With a radius of 96 and a
    // random value of 0.5 it is 2000 + 96 = 2096.
    const auto d = static_cast<float>(
        static_cast<int32_t>(static_cast<float>(static_cast<int32_t>(kThrowReach - reach)) *
                             NextRandomValue()) +
        reach);
    const int32_t heading = static_cast<int32_t>(NextRandomValue() * 2048.0f) & 0x7ff;
    const float tx = m_position[0] + CosOf(heading) * d, tz = m_position[2] + SinOf(heading) * d;
    // The mask wraps a cell beyond the edge back into the grid, so this test alone could pass a
    // point outside the world; the next one refuses it. A refused throw leaves the last drop tick
    // alone, so the drone tries again next tick.
    if (IsCellBlocked(CellOf(tx) & 0xff, CellOf(tz) & 0xff)) return 0;
    // A landing point off the world's edge is no better than a blocked one.
    if (!IsWorldPoint(tx, tz)) return 0;
    Player* side = SideOfId(m_id);
    WeaponSpec* mines = DroneMineSpec(this);
    auto* shot = side ? dynamic_cast<MineShot*>(TakeFiled(kKindMineShot, mines)) : nullptr;
    if (!shot) return 0;
    // Starts the shot above the drone, clear of its radius by another 50 units.
    const float start[3] = {m_position[0], m_position[1] + reach + kThrowLift, m_position[2]};
    const float landing[3] = {tx, GetTerrainHeight(tx, tz), tz};
    if (!shot->IsSpaceFree(landing)) {
        ObjectBank::Return(shot);
        return 0;
    }
    const HumanSideState* human = side->Human();
    shot->Launch(side->NewObjectId(), start, landing, d, mines, human ? human->m_wraith : m_owner);
    side->AddObject(shot);
    m_lastDropTick = gCurrentTick;
    ++m_minesLaid;
    return 1;
}

void MineLayerDrone::TakeHit(BasicObject* hitter, float, float, float, const float* contact) {
    // Its own mine shots pass through it.
    if (m_hitPoints <= 0 || (hitter && hitter->m_kind == kKindMineShot)) return;
    // The burst comes before the removal because it still needs the drone's position, weapon and
    // art.
    Impact(contact ? contact : m_position, hitter, 0);
    Remove();
}

void MineLayerDrone::Impact(const float* point, BasicObject* hitObject, int32_t onTerrain) {
    // No burst, no debris. The pieces come from the mesh, so art that is not a model, or has none
    // loaded, gives none either.
    if (!BurstLikeShot(this, m_spec, m_owner, point, hitObject, onTerrain)) return;
    auto* model = dynamic_cast<ModelArt*>(m_art);
    if (model && model->m_mesh)
        SpawnDebris(model->m_mesh, &m_orientation, 0.0f, 0.0f, 0.0f, kDebrisStep, kDebrisLife);
}
