#include "objects/WeaponMount.h"

#include "audio/SoundManager.h"
#include "frame/SaveStream.h"
#include "objects/Citadel.h"
#include "objects/CitadelTurretUpgrade.h"
#include "objects/GroundMine.h"
#include "objects/LocalCues.h"
#include "objects/MineLayerDrone.h"
#include "objects/Shot.h"
#include "objects/TowerBuilding.h"
#include "objects/WeaponSpec.h"
#include "world/BasicObject.h"
#include "world/Geometry.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/Projectile.h"
#include "world/TickLoop.h"

namespace {

constexpr uint32_t kWarningPause = 125;
// The kick a fired gun gives the force-feedback stick.
constexpr int32_t kShotJoltForce = 400;
constexpr int32_t kShotJoltDirection = 0;
constexpr int32_t kShotJoltMs = 50;
// The weapon records whose entry 4 is the price of a land mine and of a mine-layer drone.
constexpr int32_t kPriceEntry = 4;
// A land mine names the Wraith as what laid it, whoever carries the dropper (the strategist too).
constexpr int32_t kLandMinePlacer = kKindWraith;
// A dropped repair kit: within 64 angle units either side of the turret, a falling pick-up of
// type 1 (health).
constexpr int16_t kDropArc = 128;
constexpr int32_t kDropFalling = 1;
constexpr int32_t kHealthPickUp = 1;

uint32_t gAimedWarning = 0;
uint32_t gPointWarning = 0;

// A paid weapon: the side being updated pays the price of one shot before it is launched.
int32_t FirePaid(WeaponMount& mount, const float* muzzle, int32_t priceKind, int32_t yaw, int32_t pitch,
                 int32_t roll, const Matrix34* matrix) {
    if (mount.m_ammo == 0) return kFireNoAmmo;
    if (!mount.IsReady() || mount.OwnerHidden()) return kFireNotReady;
    Player* side = gCurrentPlayer;
    const int32_t price = side ? side->GetWeaponStat(priceKind, kKindWraith, kPriceEntry) : 0;
    if (side && !side->CanAfford(price)) return kFireCannotPay;
    if (side) side->Spend(price);
    mount.Launch(muzzle, matrix, yaw, pitch, roll);
    mount.m_lastFireTick = gCurrentTick;
    mount.PlaySound();
    return kFireFired;
}

} // namespace

void MuzzlePoint(const Matrix34* matrix, const float* muzzle, float* out) {
    const Matrix34& m = *matrix;
    for (int r = 0; r < 3; ++r)
        out[r] = m.m[r][0] * muzzle[0] + m.m[r][1] * muzzle[1] + m.m[r][2] * muzzle[2] + m.m[r][3];
}

void JoltStickForShot(const BasicObject* owner) {
    if (!Cues().IsStickBound() || !owner) return;
    bool jolt = owner->m_kind == kKindWraith;
    if (owner->m_kind == kKindCitadelTurret) {
        // A tower's gun jolts the stick of the side that holds the tower's citadel.
        const auto* turret = dynamic_cast<const TowerBuilding*>(owner);
        const Citadel* citadel = turret && turret->m_upgrade ? turret->m_upgrade->m_citadel : nullptr;
        jolt = citadel && citadel->m_owner == gCurrentPlayer;
    }
    if (jolt) Cues().JoltStick(kShotJoltForce, kShotJoltDirection, kShotJoltMs);
}

void SpendRound(int32_t& ammo, bool warn, uint32_t& lastWarning) {
    if (ammo <= 0) return;
    if (ammo == 1 && warn && gCurrentPlayer && gCurrentPlayer == gLocalPlayer &&
        static_cast<uint32_t>(gCurrentTick) - lastWarning > kWarningPause) {
        gSoundManager.Play(kSoundOutOfAmmo, 0.0f, 1.0f, 0.0f, 0, 0);
        lastWarning = static_cast<uint32_t>(gCurrentTick);
    }
    --ammo;
}

WeaponMount::WeaponMount(BasicObject* owner, WeaponSpec* spec, int16_t sound)
    : m_owner(owner), m_ammo(spec ? spec->m_ammo : 0), m_sound(sound), m_spec(spec) {}

bool WeaponMount::IsReady() const {
    // In 64 bits: a tick or a delay from a saved game must not overflow the sum.
    const int64_t refire = m_spec ? m_spec->m_refireTicks : 0;
    return static_cast<int64_t>(gCurrentTick) >= static_cast<int64_t>(m_lastFireTick) + refire;
}

bool WeaponMount::OwnerHidden() const {
    return m_owner && (m_owner->m_flags & kFlagHidden);
}

void WeaponMount::PlaySound() const {
    if (m_sound == -1 || !m_owner) return;
    gSoundManager.Play(m_sound, SoundDistanceSq(m_owner->m_position), 1.0f, 0.0f, 0, 0);
}

int32_t WeaponMount::FireAlong(const Matrix34* matrix) {
    int32_t yaw = 0, pitch = 0, roll = 0;
    MatrixToAngles(matrix, &yaw, &pitch, &roll);
    return Fire(yaw, pitch, roll, matrix);
}

void WeaponMount::Save(SaveStream& stream) {
    stream.WriteInt(m_ammo).WriteInt(m_lastFireTick);
}

int32_t WeaponMount::Load(SaveStream& stream) {
    int32_t ammo = m_ammo, lastFire = m_lastFireTick;
    stream.ReadInt(ammo).ReadInt(lastFire);
    if (stream.m_failed) return 0;
    m_ammo = ammo;
    m_lastFireTick = lastFire;
    return 1;
}

// The object a mine or drone mount sends out, taken from the bank for the side now firing, and the
// muzzle point it starts from; null when there is no weapon, no side or no object.
static BasicObject* TakeLaunchedObject(const WeaponSpec* spec, const Matrix34* matrix, const float* muzzle,
                                       float* point) {
    if (!spec || !gCurrentPlayer) return nullptr;
    BasicObject* object = ObjectBank::Take(spec->m_shotKind, static_cast<int16_t>(spec->m_shotModel));
    if (object) MuzzlePoint(matrix, muzzle, point);
    return object;
}

AimedWeaponMount::AimedWeaponMount(BasicObject* owner, WeaponSpec* spec, int16_t sound, const float* muzzle)
    : WeaponMount(owner, spec, sound), m_muzzle{muzzle[0], muzzle[1], muzzle[2]} {}

int32_t AimedWeaponMount::Fire(int32_t yaw, int32_t pitch, int32_t roll, const Matrix34* matrix) {
    return FirePaid(*this, m_muzzle, kKindGroundMine, yaw, pitch, roll, matrix);
}

void AimedWeaponMount::Launch(const float* muzzle, const Matrix34* matrix, int32_t yaw, int32_t pitch,
                              int32_t roll) {
    float point[3];
    if (BasicObject* mine = TakeLaunchedObject(m_spec, matrix, muzzle, point)) {
        auto* groundMine = dynamic_cast<GroundMine*>(mine);
        const int32_t laid = groundMine ? groundMine->Deploy(gCurrentPlayer->NewObjectId(), point, yaw, pitch,
                                                             roll, m_spec, kLandMinePlacer)
                                        : DeployGroundMine(mine, gCurrentPlayer->NewObjectId(), point, m_spec,
                                                           kLandMinePlacer);
        if (laid)
            gCurrentPlayer->AddObject(mine);
        else
            ObjectBank::Return(mine);
    }
    JoltStickForShot(m_owner);
    SpendRound(m_ammo, true, gAimedWarning);
}

PointWeaponMount::PointWeaponMount(BasicObject* owner, WeaponSpec* spec, int16_t sound, const float* muzzle)
    : WeaponMount(owner, spec, sound), m_muzzle{muzzle[0], muzzle[1], muzzle[2]} {}

int32_t PointWeaponMount::Fire(int32_t yaw, int32_t pitch, int32_t roll, const Matrix34* matrix) {
    return FirePaid(*this, m_muzzle, kKindMineLayerDrone, yaw, pitch, roll, matrix);
}

void PointWeaponMount::Launch(const float* muzzle, const Matrix34* matrix, int32_t yaw, int32_t pitch,
                              int32_t roll) {
    float point[3];
    if (BasicObject* drone = TakeLaunchedObject(m_spec, matrix, muzzle, point)) {
        if (auto* layer = dynamic_cast<MineLayerDrone*>(drone))
            layer->Launch(gCurrentPlayer->NewObjectId(), point, yaw, pitch, roll, m_spec, m_owner);
        else
            drone->Place(gCurrentPlayer->NewObjectId(), point, yaw, pitch, roll);
        gCurrentPlayer->AddObject(drone);
    }
    JoltStickForShot(m_owner);
    SpendRound(m_ammo, true, gPointWarning);
}

DropMount::DropMount(BasicObject* owner, WeaponSpec* spec) : WeaponMount(owner, spec, -1) {}

// No sound and no refire delay: one kit, and then nothing until the owner makes a new mount.
int32_t DropMount::FireAlong(const Matrix34*) {
    if (m_pending) return kFireNotReady;
    if (m_ammo == 0) return kFireNoAmmo;
    Player* side = m_owner ? SideOfId(m_owner->m_id) : nullptr;
    if (!side || !m_spec) return kFireNotReady;
    const BasicObject* kit =
        side->DropObject(kDropFalling, kDropArc, m_spec->m_lifeTicks, static_cast<int32_t>(m_spec->m_speed),
                         kHealthPickUp, m_spec->m_damage);
    if (!kit) return kFireNotReady;
    m_pending = 1;
    if (m_ammo > 0) --m_ammo;
    return kFireFired;
}
