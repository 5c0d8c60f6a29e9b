/*
 * Gives landscape props their ground fit, their stats and their way of being destroyed. A hit
 * either goes through the ordinary damage of BasicObject or, for a flattening hitter, straight to
 * Die and removal. Die reads the killer's kind to choose between a plain collapse and an
 * explosion, then throws the subtype's fragments. The subtype picks the stat record, the fragment
 * list and the resistance to the Wraith.
 */
#include "objects/WorldProp.h"

#include "audio/SoundList.h"
#include "objects/WreckDebris.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/StatRecords.h"
#include "world/StatTables.h"

namespace {

constexpr float kWraithPush = 15.0f;
constexpr float kBlastPush = 30.0f;
constexpr int32_t kDeathEffect = 6;
constexpr int32_t kDeathBursts = 2;
// The fragments never time out, give no smoke, and three in four light no fire; all but the rocks'
// first three kinds are also fragile.
constexpr int32_t kPropFragmentMark = 0x8000;
constexpr int32_t kRockFragments = kPropFragmentMark | kWreckTimeless | kWreckMaybeNoFire | kWreckNoSmoke;
constexpr int32_t kOtherFragments = kRockFragments | kWreckFragile;

int32_t StatOf(int32_t subtype, int32_t word) {
    if (subtype < 0 || subtype >= gWorldPropCount) return 0;
    // Reads the record as a run of 32-bit words, so its first three must stay hit points, damage
    // reduction and armour, in that order.
    return reinterpret_cast<const int32_t*>(&gWorldPropStats[subtype])[word];
}

} // namespace

WorldProp::WorldProp(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount,
                     Art* art, int32_t subtype)
    : StaticObject(halfExtents, radius, spheres, sphereCount, art), m_subtype(subtype) {
    m_kind = kKindSceneryProp;
    m_flags |= kFlags;
}

WorldProp::WorldProp(const WorldProp* prototype) : StaticObject(prototype), m_subtype(prototype->m_subtype) {
    m_kind = kKindSceneryProp;
    m_flags |= kFlags;
}

bool WorldProp::IsRockLike(int32_t subtype) {
    return (subtype >= 2 && subtype <= 4) || (subtype >= 12 && subtype <= 14);
}

// Props always stand upright, at the ground's height under their footprint.
void WorldProp::Place(int32_t id, const float* position, int32_t yaw, int32_t, int32_t) {
    float at[3] = {position[0], position[1], position[2]};
    FitToTerrain(at, yaw);
    StaticObject::Place(id, at, yaw, 0, 0);
}

void WorldProp::TakeHit(BasicObject* hitter, float xSpeed, float ySpeed, float zSpeed, const float* contact) {
    if (m_hitPoints <= 0 || !hitter) return;
    const bool flattened =
        hitter->m_kind == kKindAav || (hitter->m_kind == kKindWraith && !IsRockLike(m_subtype));
    if (!flattened) {
        BasicObject::TakeHit(hitter, xSpeed, ySpeed, zSpeed, contact);
        return;
    }
    // Zeroed before Die, so a further hit stops at the check at the top.
    m_hitPoints = 0;
    Die(hitter);
    BasicObject::Remove();
}

void WorldProp::Die(BasicObject* killer) {
    float push = kWraithPush;
    // A null killer counts as a blast: explosion, sound and the stronger push of 30 instead of 15.
    if (!killer || killer->m_kind != kKindWraith) {
        Explode(kDeathEffect, kDeathBursts, kSoundDeathEven);
        push = kBlastPush;
    }
    const WreckList* list = ObjectBank::WreckPieces(kKindSceneryProp, static_cast<int16_t>(m_subtype));
    // Narrower than IsRockLike: subtype 12 resists the Wraith, yet gets false here and so throws
    // fragile fragments.
    const bool rocks = m_subtype >= 2 && m_subtype <= 4;
    if (list && list->count > 0)
        ThrowFragments(list->count, list->pieces, 0.0f, push, 0.0f, rocks ? kRockFragments : kOtherFragments);
}

int32_t WorldProp::GetMaxHitPoints() {
    return StatOf(m_subtype, 0);
}

int32_t WorldProp::GetDamageReduction() {
    return StatOf(m_subtype, 1);
}

int32_t WorldProp::GetArmourLevel() {
    return gArmourCheat ? 0 : StatOf(m_subtype, 2);
}
