/*
 * Lets a dropped bomb fall with drag and turns it into an explosion when it meets the ground or
 * something not allied. Both endings run through Explode and then Remove, in that order, because
 * the blast is worked out from the bomb's id, position and owner link. The explosion, not the
 * bomb, carries the damage, and it joins the side the bomb's id belongs to.
 */
#include "objects/Bomb.h"

#include "audio/SoundManager.h"
#include "objects/Explosion.h"
#include "render/PockMarks.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/StatRecords.h"

namespace {

constexpr int32_t kBlastOnTheGround = 1;
constexpr int32_t kDentPeriod = 4, kDentRadius = 1;
constexpr float kDentDepth = 8.0f;
constexpr int32_t kCraterRadius = 1024;

// One unit of drag: a component above zero loses one, any other gains one (so one that is left within
// a unit of zero swings across it).
float Drag(float v) {
    // From 2.5 the value goes 1.5, 0.5, -0.5 and then back to 0.5, so the horizontal speed does
    // not come to rest at such values.
    return v > 0.0f ? v - 1.0f : v + 1.0f;
}

} // namespace

Bomb::Bomb(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount, Art* art)
    : Projectile(halfExtents, radius, spheres, sphereCount, art) {
    m_kind = kKindBomb;
    m_flags |= kFlagNeverTarget;
}

Bomb::Bomb(const Bomb* prototype) : Projectile(prototype) {
    m_kind = kKindBomb;
    m_flags |= kFlagNeverTarget;
}

BasicObject* CopyBomb(const BasicObject* prototype) {
    return new Bomb(static_cast<const Bomb*>(prototype));
}

void Bomb::Launch(int32_t id, const float* point, int32_t yaw, int32_t pitch, int32_t roll, float vx,
                  float vy, float vz, int32_t yawSpin, int32_t pitchSpin, int32_t rollSpin,
                  BasicObject* owner) {
    m_owner = owner;
    // The id is noted beside the pointer, so that Explode can tell whether the bomber is still the
    // same object.
    m_ownerId = owner ? owner->m_id : 0;
    LaunchWithVelocity(id, point, yaw, pitch, roll, vx, vy, vz, yawSpin, pitchSpin, rollSpin);
}

void Bomb::ApplyGravity() {
    m_velocity[0] = Drag(m_velocity[0]);
    m_velocity[2] = Drag(m_velocity[2]);
    m_velocity[1] -= 1.0f;
}

void Bomb::TakeHit(BasicObject* hitter, float, float, float, const float* contact) {
    // The hit points are tested first, so a spent bomb does not burst again.
    if (m_hitPoints <= 0 || !hitter || AreAllied(Side(), hitter->Side())) return;
    // A hit without a contact point bursts at the bomb's own position.
    Explode(contact ? contact : m_position);
    Remove();
}

void Bomb::OnTerrainHit(const float*) {
    Explode(m_position);
    Remove();
}

void Bomb::Explode(const float* point) {
    // The point is copied because it may be the bomb's own m_position.
    const float at[3] = {point[0], point[1], point[2]};
    Player* side = SideOfId(m_id);
    auto* blast = static_cast<Explosion*>(ObjectBank::Take(kKindExplosion, 0));
    // When the side or the explosion is missing there is no blast, crater or sound, but the
    // callers still remove the bomb.
    if (!side || !blast) {
        ObjectBank::Return(blast);
        return;
    }
    // A bomber gone since the drop has no boost left to give.
    const bool ownerHolds = m_owner && m_ownerId != 0 && m_owner->m_id == m_ownerId;
    const int32_t boosted = ownerHolds ? m_owner->IsBoosted() : 0;
    // The stats are looked up under the bomber's kind on the bomb's side, so they are those in
    // force at the burst and not at the drop.
    auto stat = [&](int32_t index) { return side->GetStat(kKindBomber, index, boosted); };
    blast->Detonate(side->NewObjectId(), at,
                    {.sourceKind = m_owner ? m_owner->m_kind : uint8_t{kKindBomber},
                     .sizeType = stat(kStatExplosionType),
                     .damage = stat(kStatBlastDamage),
                     .damageClass = stat(kStatBlastClass),
                     .radius = static_cast<float>(stat(kStatExplosionSize)),
                     .flags = kBlastOnTheGround,
                     .dentPeriod = kDentPeriod,
                     .dentDepth = kDentDepth,
                     .dentRadius = kDentRadius});
    // The crater mark takes just x and z, so a bomb that bursts on an enemy in the air marks the
    // ground beneath.
    AddPockMark(at[0], at[2], kCraterRadius);
    side->AddObject(blast);
    gSoundManager.Play(kSoundBomb, SoundDistanceSq(blast->m_position), 1.0f, 0.0f, 0, 0);
}
