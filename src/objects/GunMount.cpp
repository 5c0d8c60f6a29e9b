/*
 * Turns a request to fire into shots from the object bank, timed in bursts. Fire and FireAt both
 * ask Readiness first and end with Fired, which keeps the burst count and the clocks. Between them
 * Fire picks the muzzles and calls the virtual Launch, where the spread mount places its shot in
 * the fan, while FireAt puts the shot straight on its target. Shots belong to gCurrentPlayer; with
 * no such player the timing still runs but nothing is launched.
 */
#include "objects/GunMount.h"

#include "frame/DebugPrint.h"
#include "frame/SineTable.h"
#include "objects/Missile.h"
#include "objects/Shot.h"
#include "objects/WeaponSpec.h"
#include "world/Geometry.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/TickLoop.h"
#include "world/WorldGrid.h"

namespace {

// One clock per class, shared by every mount of that class; LastWarning picks which of the two
// SpendRound gets.
uint32_t gGunWarning = 0;
uint32_t gSpreadWarning = 0;
const float kNoOffset[3] = {0.0f, 0.0f, 0.0f};

// A turn about the vertical axis by t.
void YawTurn(Matrix34* out, int32_t t) {
    const float c = CosOf(t), s = SinOf(t);
    *out = Matrix34{{{c, 0, s, 0}, {0, 1, 0, 0}, {-s, 0, c, 0}}};
}

// The angles of the firing turn R x the muzzle's rotation.
void TurnedAngles(int32_t yaw, int32_t pitch, int32_t roll, const Matrix34& rotation, int32_t* outYaw,
                  int32_t* outPitch, int32_t* outRoll) {
    // The two turns are combined as matrices because angles cannot simply be added once pitch or
    // roll is not zero.
    Matrix34 firing, turned;
    MakePoseMatrix(&firing, yaw, pitch, roll, kNoOffset);
    MultiplyMatrix34(&turned, &firing, &rotation);
    MatrixToAngles(&turned, outYaw, outPitch, outRoll);
}

// A salvo missile takes its place in the fan; any other shot launches as from a plain gun.
void LaunchSpread(Shot* shot, int32_t id, const float* point, int32_t yaw, int32_t pitch, int32_t roll,
                  WeaponSpec* spec, BasicObject* owner, float f) {
    if (auto* missile = dynamic_cast<Missile*>(shot))
        missile->LaunchSpread(id, point, yaw, pitch, roll, spec, owner, f);
    else
        shot->LaunchFromMount(id, point, yaw, pitch, roll, spec, owner);
}

} // namespace

GunMount::GunMount(BasicObject* owner, WeaponSpec* spec, int16_t sound, const float* muzzleA,
                   const float* muzzleB, int32_t converge, int32_t alternate, int32_t burstSize,
                   int32_t burstGapTicks, int32_t ownerFlag)
    : WeaponMount(owner, spec, sound), m_ownerFlag(ownerFlag), m_muzzleA{muzzleA[0], muzzleA[1], muzzleA[2]},
      m_rotationA{}, m_muzzleB{muzzleB[0], muzzleB[1], muzzleB[2]}, m_rotationB{}, m_converge(converge),
      m_alternate(alternate), m_burstSize(burstSize), m_burstLeft(burstSize), m_burstGapTicks(burstGapTicks) {
    YawTurn(&m_rotationA, 0);
    YawTurn(&m_rotationB, 0);
    if (!m_converge) return;
    // Both muzzles turn in toward the point straight ahead at the weapon's reach; B mirrors A.
    const int32_t a = AngleFromVector(m_muzzleA[0], ReloadFraction());
    YawTurn(&m_rotationA, -2 * a);
    YawTurn(&m_rotationB, 2 * a);
}

// A life of 40 ticks at speed 12.5 reaches 500. The constructor calls this, so it relies on the
// base class having stored m_spec first.
float GunMount::ReloadFraction() const {
    return m_spec ? static_cast<float>(m_spec->m_lifeTicks) * m_spec->m_speed : 0.0f;
}

uint32_t& GunMount::LastWarning() const {
    return gGunWarning;
}

uint32_t& SpreadGunMount::LastWarning() const {
    return gSpreadWarning;
}

int32_t GunMount::Readiness(bool testHidden) {
    if (m_ammo == 0) return kFireNoAmmo;
    if (!IsReady() || (testHidden && OwnerHidden())) {
        // This refusal is what refills the burst: a mount asked while not ready, or while its
        // owner is hidden, begins again with a full one. The wait between shots of a burst, below,
        // leaves the count alone.
        m_burstLeft = m_burstSize;
        return kFireNotReady;
    }
    // With the last shot at tick 100 and a gap of 3, ticks 101 and 102 are refused and 103 fires.
    // The sum is taken in 64 bits so that it cannot overflow.
    if (m_burstMode &&
        static_cast<int64_t>(gCurrentTick) < static_cast<int64_t>(m_lastShotTick) + m_burstGapTicks)
        return kFireNotReady;
    return kFireFired;
}

void GunMount::Fired() {
    // The old count includes this shot. In a burst of 3 it runs 3, 2, 1, and only the last stamps
    // m_lastFireTick; outside burst mode each shot does.
    const int32_t before = m_burstLeft--;
    if (!m_burstMode || before <= 1) m_lastFireTick = gCurrentTick;
    m_lastShotTick = gCurrentTick;
    PlaySound();
}

int32_t GunMount::Fire(int32_t yaw, int32_t pitch, int32_t roll, const Matrix34* matrix) {
    const int32_t ready = Readiness(true);
    if (ready != kFireFired) return ready;
    if (!m_converge) {
        Launch(m_muzzleA, matrix, yaw, pitch, roll);
    } else {
        int32_t y = 0, p = 0, r = 0;
        if (m_alternate && m_nextIsB) {
            TurnedAngles(yaw, pitch, roll, m_rotationB, &y, &p, &r);
            Launch(m_muzzleB, matrix, y, p, r);
            m_nextIsB = 0;
        } else if (m_alternate) {
            TurnedAngles(yaw, pitch, roll, m_rotationA, &y, &p, &r);
            Launch(m_muzzleA, matrix, y, p, r);
            m_nextIsB = 1;
        } else {
            // Both muzzles fire in one go: two launches, each with its own SpendRound, but a
            // single Fired, so the pair counts as one shot of the burst.
            TurnedAngles(yaw, pitch, roll, m_rotationA, &y, &p, &r);
            Launch(m_muzzleA, matrix, y, p, r);
            TurnedAngles(yaw, pitch, roll, m_rotationB, &y, &p, &r);
            Launch(m_muzzleB, matrix, y, p, r);
        }
    }
    // Must follow the launches, since SpreadGunMount::Launch reads m_burstLeft with this shot
    // still in it.
    Fired();
    return kFireFired;
}

Shot* GunMount::TakeShot() const {
    if (!m_spec) return nullptr;
    BasicObject* o = ObjectBank::Take(m_spec->m_shotKind, static_cast<int16_t>(m_spec->m_shotModel));
    if (!o) return nullptr;
    if (auto* shot = dynamic_cast<Shot*>(o)) return shot;
    DebugPrint("Weapon of shot kind %d fires no shot\n", m_spec->m_shotKind);
    ObjectBank::Return(o);
    return nullptr;
}

void GunMount::Launch(const float* muzzle, const Matrix34* matrix, int32_t yaw, int32_t pitch, int32_t roll) {
    Player* side = gCurrentPlayer;
    // Without a side TakeShot is not called, so nothing leaves the bank unplaced; the stick jolt
    // and SpendRound below run either way.
    if (Shot* shot = side ? TakeShot() : nullptr) {
        float point[3];
        MuzzlePoint(matrix, muzzle, point);
        shot->LaunchFromMount(side->NewObjectId(), point, yaw, pitch, roll, m_spec, m_owner);
        side->AddObject(shot);
    }
    JoltStickForShot(m_owner);
    SpendRound(m_ammo, WarnsAnyOwner() || (m_owner && m_owner->m_kind == kKindWraith), LastWarning());
}

float SpreadFraction(int32_t shotsLeft, int32_t burstSize) {
    const int32_t half = burstSize / 2;
    if (half < 1) return 0.0f;
    // A burst of 6 has half 3, so k runs 5, 4, 3, 2, 1, 0 and the fraction 1/3, 2/3, 1, 2/3, 1/3,
    // 0.
    const int32_t k = shotsLeft - 1;
    const float ratio = static_cast<float>(k) / static_cast<float>(half);
    return k <= half ? ratio : 2.0f - ratio;
}

// A burst fans out from one side through the middle to the other.
void SpreadGunMount::Launch(const float* muzzle, const Matrix34* matrix, int32_t yaw, int32_t pitch,
                            int32_t roll) {
    // A burst of fewer than two has no fan: the mount fires as a plain gun.
    if (m_burstSize < 2) {
        GunMount::Launch(muzzle, matrix, yaw, pitch, roll);
        return;
    }
    Player* side = gCurrentPlayer;
    if (Shot* shot = side ? TakeShot() : nullptr) {
        float point[3];
        MuzzlePoint(matrix, muzzle, point);
        LaunchSpread(shot, side->NewObjectId(), point, yaw, pitch, roll, m_spec, m_owner,
                     SpreadFraction(m_burstLeft, m_burstSize));
        side->AddObject(shot);
    }
    JoltStickForShot(m_owner);
    SpendRound(m_ammo, true, LastWarning());
}

int32_t GunMount::FireAt(BasicObject* target, int32_t hit) {
    // Passing false lets a mount with a hidden owner fire here; an ammunition count of zero still
    // refuses.
    const int32_t ready = Readiness(false);
    if (ready != kFireFired) return ready;
    Player* side = gCurrentPlayer;
    if (hit && target && side) {
        const float* aim =
            target->m_worldSpheres && target->m_sphereCount > 0 ? target->m_worldSpheres : target->m_position;
        // Two only where Fire would also launch from both muzzles at once.
        const int32_t shots = (!m_alternate && m_converge) ? 2 : 1;
        for (int32_t i = 0; i < shots; ++i) {
            Shot* shot = TakeShot();
            if (!shot) break;
            shot->LaunchFromMount(side->NewObjectId(), aim, 0, 0, 0, m_spec, m_owner);
            side->AddObject(shot);
        }
    }
    Fired();
    return kFireFired;
}
