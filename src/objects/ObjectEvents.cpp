/*
 * Carries out what objects leave behind and do to each other: explosions, debris, smoke, sprays
 * and wreck pieces, the damage of a hit, and which pairs pass through each other.
 * InstallObjectEvents hands the world one object without data, gObjectEvents, and the world calls
 * it through the WorldEvents interface. The spawners share one path: take an object from
 * ObjectBank, start it under a new id of the causing object's side, then add it to that side.
 * Several of them draw from the shared random table, so the number and order of draws are part of
 * their behaviour.
 */
#include "objects/ObjectEvents.h"

#include <cmath>

#include "audio/SoundManager.h"
#include "frame/Display.h"
#include "frame/NumberTable.h"
#include "objects/Citadel.h"
#include "objects/DebrisChunk.h"
#include "objects/Explosion.h"
#include "objects/ParticleSpray.h"
#include "objects/RisingBlocker.h"
#include "objects/Shot.h"
#include "objects/SmokePuff.h"
#include "objects/Upgrade.h"
#include "objects/WreckDebris.h"
#include "render/FragmentRecord.h"
#include "render/ModelMesh.h"
#include "render/WorldSize.h"
#include "render/WreckModelRegistry.h"
#include "world/CollisionTests.h"
#include "world/Geometry.h"
#include "world/Mover.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/RandomTable.h"
#include "world/StatRecords.h"
#include "world/TickLoop.h"
#include "world/VisibilityGrid.h"
#include "world/WorldEvents.h"

namespace {

// An explosion that spares its own side (Explosion::m_explosionFlags).
constexpr uint8_t kExplosionSparesOwnSide = 0x2;
// A wreck piece that does no ramming damage.
constexpr int32_t kWreckRamsNothing = 0x8000;
// A ramming wreck piece hurts by the damage class of a crash, above a crawl and up to a top speed.
constexpr int32_t kRamDamageClass = 2;
// The bound itself is harmless: RamDamage returns 0 at exactly 15 and starts just above it.
constexpr float kRamHarmlessSpeed = 15.0f;
constexpr float kRamTopSpeed = 50.0f;

// A new id of the object's side, or 0 when the id names no side.
int32_t NewIdLike(const BasicObject* object) {
    Player* side = SideOfId(object->m_id);
    return side ? side->NewObjectId() : 0;
}

// Adds nothing when the owner's id names no side, the same case in which NewIdLike gives 0.
void AddToSideOf(const BasicObject* owner, BasicObject* object) {
    if (Player* side = SideOfId(owner->m_id)) side->AddObject(object);
}

// The thrower of a wreck piece.
int32_t ThrowerOf(const BasicObject* piece) {
    // The cast needs a wreck piece, so callers test m_kind before they ask.
    return static_cast<const WreckDebris*>(piece)->m_sourceId;
}

bool IsLoweredBlocker(const BasicObject* o) {
    return o->m_kind == kKindRisingBlocker &&
           static_cast<const RisingBlocker*>(o)->m_state == RisingBlocker::kLowered;
}

// The kinds a mover of its own kind passes through.
bool IsPassedByMoverKind(const Mover* self, const BasicObject* o) {
    // These rules look at the mover's side of the pair only. A bomb passes an AAV here, but an AAV
    // moving into a bomb reaches the default and is not excused.
    switch (self->m_kind) {
    case kKindBomb:
    case kKindFlare:
    case kKindBomber:
        return o->m_kind == kKindBomb || o->m_kind == kKindFlare || o->m_kind == kKindBomber ||
               o->m_kind == kKindAav;
    // A piece passes the object that threw it and its sister pieces. The test compares ids, not
    // pointers, so it needs no live thrower.
    case kKindWreckPiece: {
        const int32_t thrower = ThrowerOf(self);
        if (o->m_id == thrower) return true;
        return o->m_kind == kKindWreckPiece && ThrowerOf(o) == thrower;
    }
    // Both buildings must be falling; one that falls still touches one that stands.
    case kKindCitadelTurret:
    case kKindEnergyBuilding:
    case kKindKsatDish:
        return IsFallingUpgrade(self) && IsFallingUpgrade(o);
    // Bombs are passed by every explosion. Other objects are spared only with the flag set and on
    // exactly the same side; an ally's object is still hit.
    case kKindExplosion: {
        if (o->m_kind == kKindBomb) return true;
        const auto* e = static_cast<const Explosion*>(self);
        return (e->m_explosionFlags & kExplosionSparesOwnSide) && o->Side() == self->Side();
    }
    default:
        return false;
    }
}

// The kinds that let a mover pass through them.
bool IsPassedByOtherKind(const Mover* self, const BasicObject* o) {
    switch (o->m_kind) {
    // Allied movers cross a mine, but an explosion never does, so a blast of the mine's own side
    // still reaches it.
    case kKindGroundMine:
        return self->m_kind != kKindExplosion && AreAllied(o->Side(), self->Side());
    case kKindWreckPiece:
        return ThrowerOf(o) == self->m_id;
    // Pointer and id must both match, so another object that later sits at the owner's address
    // under a new id is not taken for the owner.
    case kKindMoleTorpedo: {
        const auto* torpedo = static_cast<const Shot*>(o);
        return torpedo->m_owner == self && self->m_id == torpedo->m_ownerId;
    }
    // Only a wraith makes contact with a teleporter; other movers go through.
    case kKindTeleporter:
        return self->m_kind != kKindWraith;
    case kKindRisingBlocker:
        return IsLoweredBlocker(o);
    default:
        return false;
    }
}

class ObjectEvents final : public WorldEvents {
public:
    void Explode(BasicObject* object, int32_t explosionType, int32_t count, int32_t sound) override;
    void SpawnDebris(BasicObject* object, const ModelMesh* mesh, const Matrix34* matrix, float xSpeed,
                     float ySpeed, float zSpeed, int32_t step, int32_t life) override;
    int32_t SpawnSmokePuff(BasicObject* object, const float* point, int32_t chanceDivisor,
                           const SmokeParams* params) override;
    int32_t SpawnParticleSpray(BasicObject* object, const float* point, const float* velocity, float size,
                               const SprayParams* params, int32_t yaw, int32_t pitch, int32_t roll) override;
    void ThrowWreckPieces(BasicObject* owner, const Matrix34* parent, int32_t count,
                          const FragmentRecord* records, float xSpeed, float ySpeed, int32_t launchFlags,
                          bool staticOwner) override;
    int32_t HitDamage(BasicObject* victim, BasicObject* hitter) override;
    int32_t RamDamage(BasicObject* victim, BasicObject* rammer) override;
    // The leading :: picks the free function; without it the method would call itself without end.
    int32_t IsFallingUpgrade(const BasicObject* object) override { return ::IsFallingUpgrade(object); }
    HardPointCitadel CitadelOf(const BasicObject* hardPoint) override;
    // One table allowing the pass is enough, so a rule belongs in just one of the two.
    bool PassesThrough(const Mover* mover, const BasicObject* other) override {
        return IsPassedByMoverKind(mover, other) || IsPassedByOtherKind(mover, other);
    }
    bool SearchPassesOver(const BasicObject* other) override {
        // A lowered gate blocker lets movers pass here as it does in the contact test.
        return IsLoweredBlocker(other);
    }
};

// The draws are taken whether or not the bank can supply an explosion, so every machine reads the
// shared table alike.
void ObjectEvents::Explode(BasicObject* object, int32_t explosionType, int32_t count, int32_t sound) {
    // With a radius of 100 the main explosion is 200 wide, and each extra one is 150 wide and
    // centred 50 away from the object on every axis.
    const float size = 2.0f * object->m_radius;
    if (auto* e = static_cast<Explosion*>(ObjectBank::Take(kKindExplosion, 0))) {
        e->Detonate(
            NewIdLike(object), object->m_position,
            {.sourceKind = object->m_kind, .sizeType = explosionType, .width = size, .secondSize = size});
        AddToSideOf(object, e);
    }
    // A sound of -1 means silence.
    if (sound != -1) gSoundManager.Play(sound, SoundDistanceSq(object->m_position), 1.0f, 0.0f, 0, 0);
    const float half = object->m_radius / 2.0f;
    const float extraSize = 1.5f * object->m_radius;
    for (int32_t n = 0; n < count; ++n) {
        float corner[3];
        for (int axis = 0; axis < 3; ++axis) {
            // A draw below 0.5 truncates to 0 and picks the minus side. Each extra explosion takes
            // three draws, so a count of 4 takes twelve.
            const bool plus = static_cast<int32_t>(2.0f * NextRandomValue()) != 0;
            corner[axis] = plus ? object->m_position[axis] + half : object->m_position[axis] - half;
        }
        if (auto* e = static_cast<Explosion*>(ObjectBank::Take(kKindExplosion, 0))) {
            e->Detonate(NewIdLike(object), corner,
                        {.sourceKind = object->m_kind,
                         .sizeType = explosionType,
                         .width = extraSize,
                         .secondSize = extraSize});
            AddToSideOf(object, e);
        }
    }
}

void ObjectEvents::SpawnDebris(BasicObject* object, const ModelMesh* mesh, const Matrix34* matrix,
                               float xSpeed, float ySpeed, float zSpeed, int32_t step, int32_t life) {
    // A step of 0 (a fifth of a mesh of fewer than five vertices) would never leave the first vertex.
    if (!mesh || !matrix || step <= 0) return;
    if (!gDebrisOn || !IsSeenByAnyPlayer(object)) return;
    // Chunks fly outward in proportion to their vertex's offset from the centre: with a radius of
    // 40 the scale is 0.5, so an offset of 10 adds a speed of 5. A vertex one radius away gets 20
    // whatever the object's size.
    const float scale = 20.0f / object->m_radius;
    for (int32_t i = 0; i < mesh->m_vertexCount; i += step) {
        const float* v = mesh->m_vertices + 3 * i;
        float w[3], d[3];
        for (int r = 0; r < 3; ++r) {
            w[r] = matrix->m[r][0] * v[0] + matrix->m[r][1] * v[1] + matrix->m[r][2] * v[2] + matrix->m[r][3];
            d[r] = w[r] - object->m_position[r];
        }
        auto* chunk = static_cast<DebrisChunk*>(ObjectBank::Take(kKindDebrisChunk, 0));
        if (!chunk) continue;
        // Counts the vertices visited, not the chunks launched, so an empty bank does not shift
        // the pattern of the later ones.
        const int32_t k = i / step;
        chunk->Launch(NewIdLike(object), w, 1, 100 + 25 * (i & 3), scale * d[0] + xSpeed,
                      scale * d[1] + ySpeed, scale * d[2] + zSpeed, k % 3, object->m_id, 0);
        // Only odd chunks take the caller's life, and a low half of -1 leaves them all as
        // launched. With a step of 5, vertex 5 (k = 1) takes it and vertex 10 (k = 2) does not.
        if (static_cast<int16_t>(life) != -1 && (k & 1)) chunk->SetLife(life);
        AddToSideOf(object, chunk);
    }
}

int32_t ObjectEvents::SpawnSmokePuff(BasicObject* object, const float* point, int32_t chanceDivisor,
                                     const SmokeParams* params) {
    if (!params || !gSmokePuffs || !IsSeenByAnyPlayer(object)) return 0;
    const float margin = 2.0f * object->m_radius;
    // Written as a negated range so that a NaN height is refused too.
    if (!(point[1] >= -30000.0f && point[1] <= 30000.0f)) return 0;
    if (!IsInsideWorldBy(point[0], point[2], margin)) return 0;
    // A divisor of 4 lets through draws below 0.25, about one puff in four. A divisor of 0 lets
    // every puff through and takes no draw.
    if (chanceDivisor != 0 &&
        static_cast<int32_t>(static_cast<float>(chanceDivisor) * NextRandomValue()) != 0)
        return 0;
    Player* side = SideOfId(object->m_id);
    auto* puff = static_cast<SmokePuff*>(ObjectBank::Take(kKindSmokePuff, 0));
    if (!puff) return 0;
    // Without a side there is no id and no list to hold the puff, so it goes back to the bank.
    if (!side) {
        ObjectBank::Return(puff);
        return 0;
    }
    puff->Start(side->NewObjectId(), point, params);
    side->AddObject(puff);
    return 1;
}

int32_t ObjectEvents::SpawnParticleSpray(BasicObject* object, const float* point, const float* velocity,
                                         float size, const SprayParams* params, int32_t yaw, int32_t pitch,
                                         int32_t roll) {
    if (!params || !IsSeenByAnyPlayer(object)) return 0;
    // Caps the size at 2048, before the world-edge test below uses it as its margin.
    if (2.0f * size > 4096.0f) size = 2048.0f;
    if (object->m_hitPoints == 0) return 0;
    if (!IsInsideWorldBy(point[0], point[2], size)) return 0;
    Player* side = SideOfId(object->m_id);
    auto* spray = static_cast<ParticleSpray*>(ObjectBank::Take(kKindParticleSpray, 0));
    if (!spray) return 0;
    if (!side) {
        ObjectBank::Return(spray);
        return 0;
    }
    spray->Start(side->NewObjectId(), point, velocity, size, *params, yaw, pitch, roll);
    side->AddObject(spray);
    return 1;
}

void ObjectEvents::ThrowWreckPieces(BasicObject* owner, const Matrix34* parent, int32_t count,
                                    const FragmentRecord* records, float xSpeed, float ySpeed,
                                    int32_t launchFlags, bool staticOwner) {
    if (!records) return;
    for (int32_t i = 0; i < count; ++i) {
        const FragmentRecord& r = records[i];
        // A null piece does not end the pass here: the draws below must still be taken, and the
        // skip comes only after the last of them.
        auto* piece =
            static_cast<WreckDebris*>(ObjectBank::Take(kKindWreckPiece, WreckSizeClass(r.m_wreckIndex)));
        if (piece) {
            piece->Start(WreckModelMesh(r.m_wreckIndex), nullptr, 0);
            piece->SetScale(r.m_scale);
        }
        Matrix34 local, world;
        // The record's pose is relative to the parent; the product gives the world pose, with its
        // position in the fourth column.
        MakePoseMatrix(&local, r.m_yaw, r.m_pitch, r.m_roll, r.m_position);
        MultiplyMatrix34(&world, parent, &local);
        const float position[3] = {world.m[0][3], world.m[1][3], world.m[2][3]};
        int32_t yaw = 0, pitch = 0, roll = 0;
        MatrixToAngles(&world, &yaw, &pitch, &roll);

        float u = 0.0f, v = 0.0f;
        int32_t flags = 6 | launchFlags;
        if (r.m_fling) {
            float d[3];
            SubtractVector(d, position, owner->m_position);
            // A piece exactly at the owner's position has no direction and is flung straight along
            // the second axis.
            float a = 0.0f, b = 1.0f;
            if (!(d[0] == 0.0f && d[1] == 0.0f && d[2] == 0.0f)) {
                const float length = SqrtFloat(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                if (length == 1.0f) {
                    a = d[0];
                    b = d[1];
                } else if (length != 0.0f) {
                    a = d[0] / length;
                    b = d[1] / length;
                }
            }
            // Gives 20 to 39.
            const int32_t k = 20 + static_cast<int32_t>(20.0f * NextRandomValue());
            const float pieceRadius = piece ? piece->m_radius : 0.0f;
            // Smaller pieces fly faster: a radius of 100 gives a factor of 2, and 400 gives 1. The
            // zero case also covers a missing piece and avoids a division by zero.
            const float s = pieceRadius > 0.0f ? SqrtFloat(400.0f / pieceRadius) : 0.0f;
            u = s * (xSpeed + a * static_cast<float>(k));
            v = s * (ySpeed + b * static_cast<float>(k));
            flags |= 1;
        }
        // Three pieces in four get this flag; the one whose tick plus index divides by 4 goes
        // without.
        if ((gCurrentTick + i) & 3) flags |= 0x10;
        // Gives 60 to 239.
        const int32_t life = 60 + static_cast<int32_t>(180.0f * NextRandomValue());
        int32_t ninth = (gCurrentTick + i) & 1;
        // A static owner costs one more draw and widens the range from 0 or 1 to 0 to 2.
        if (staticOwner) ninth = static_cast<int32_t>(3.0f * NextRandomValue());
        if (!piece) continue;
        Player* side = SideOfId(owner->m_id);
        piece->Launch(side ? side->NewObjectId() : 0, position, yaw, pitch, roll, u, v, u, ninth, life, flags,
                      owner->m_id, 0);
        if (side) side->AddObject(piece);
    }
}

int32_t ObjectEvents::HitDamage(BasicObject* victim, BasicObject* hitter) {
    const int32_t armour = victim->m_armourLevel;
    // Tested before the kinds, so a hard-point building that hits something is always judged by
    // its crush damage.
    if (hitter->m_flags & kFlagHardPoint) return UpgradeCrushDamage(hitter, victim);
    if (hitter->m_kind == kKindWreckPiece) return victim->RamDamage(hitter);
    if (hitter->m_kind == kKindKsatStrike) {
        Player* side = SideOfId(hitter->m_id);
        // The strike has no figures of its own here: damage and class come from its side's record
        // for the dish, and without a record it does nothing.
        UnitStatRecord* record = side ? side->GetStatRecord(kKindKsatDish) : nullptr;
        if (!record) return 0;
        return DamageFrom(static_cast<float>(record->m_base[kStatDamage]) *
                          GetPropValue(record->m_base[kStatDamageClass], armour));
    }
    if (hitter->m_kind == kKindExplosion) {
        auto* e = static_cast<Explosion*>(hitter);
        // Allied explosions spare hard-point buildings unless their source was a wraith.
        if ((victim->m_flags & kFlagHardPoint) && AreAllied(hitter->Side(), victim->Side()) &&
            e->m_sourceKind != kKindWraith)
            return 0;
        return DamageFrom(static_cast<float>(e->m_damage) * GetPropValue(e->m_damageClass, armour));
    }
    if (hitter->m_flags & kFlagWeaponShot) {
        auto* shot = static_cast<Shot*>(hitter);
        float factor = GetPropValue(shot->DamageClass(), armour);
        // An allied shot does nothing to a hard point unless a wraith fired it; a shot without an
        // owner counts as not a wraith's. Against other allies only lasers are weakened: damage 40
        // at a factor of 0.5 passes on 10 instead of 20.
        if (AreAllied(hitter->Side(), victim->Side())) {
            if ((victim->m_flags & kFlagHardPoint) &&
                (!shot->m_owner || shot->m_owner->m_kind != kKindWraith)) {
                factor = 0.0f;
            } else if (hitter->m_kind == kKindLaserShot) {
                factor = factor / 2.0f;
            }
        }
        return DamageFrom(static_cast<float>(shot->Damage()) * factor);
    }
    return 0;
}

int32_t ObjectEvents::RamDamage(BasicObject* victim, BasicObject* rammer) {
    auto* piece = static_cast<WreckDebris*>(rammer);
    if (piece->m_wreckFlags & kWreckRamsNothing) return 0;
    const float* v = piece->m_velocity;
    float speed = SqrtFloat(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (speed > kRamTopSpeed) speed = kRamTopSpeed;
    if (speed <= kRamHarmlessSpeed) return 0;
    // Size counts as a ratio: a piece of radius 20 at speed 80, held to 50, against a victim of
    // radius 40 gives 25 times the armour factor.
    return DamageFrom(GetPropValue(kRamDamageClass, victim->m_armourLevel) * speed * rammer->m_radius /
                      victim->m_radius);
}

HardPointCitadel ObjectEvents::CitadelOf(const BasicObject* hardPoint) {
    // An object with no hard-point item, or an item with no citadel, gets an empty result, so
    // callers must check the citadel.
    const Upgrade* item = HardPointItemOf(hardPoint);
    Citadel* citadel = item ? item->m_citadel : nullptr;
    if (!citadel) return {};
    HardPointCitadel site;
    site.citadel = citadel;
    site.owner = citadel->m_owner;
    site.index = citadel->m_index;
    site.towerPoint = citadel->m_position;
    // The tower is the structure in slot 0, and null while that slot has none.
    site.tower = citadel->m_slots[0] ? citadel->m_slots[0]->m_structure : nullptr;
    return site;
}

// Has static lifetime because the world is given its address, not a copy.
ObjectEvents gObjectEvents;

} // namespace

void InstallObjectEvents() {
    SetWorldEvents(&gObjectEvents);
}
