/*
 * Flies weapon shots and turns their hits into explosions. Each tick Move applies gravity and runs
 * FlightStep, which advances the shot, ends it if it has left the world or outlived its life, and
 * then tests first the objects around it and after them the ground. A hit on either leads through
 * Impact to BurstLikeShot, except over liquid, where a splash takes its place. The shot is out of
 * the world grid while it is being tested, and Move registers it again only if it is still flying.
 * The owner is kept as a pointer together with its id, so that a changed owner can be told.
 */
#include "objects/Shot.h"

#include "audio/SoundManager.h"
#include "frame/Matrix34.h"
#include "frame/SineTable.h"
#include "objects/DebrisChunk.h"
#include "objects/Explosion.h"
#include "objects/RisingBlocker.h"
#include "render/Terrain.h"
#include "render/WorldSize.h"
#include "world/ContactRecord.h"
#include "world/Geometry.h"
#include "world/HumanSideState.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/TickLoop.h"
#include "world/VisibilityGrid.h"
#include "world/WorldGrid.h"

namespace {

// Damaging weapon shot, second grid layer, never a target.
constexpr uint32_t kShotFlags = 0xc04;
// Objects the flying shots pass: effects that are not to be hit.
constexpr uint32_t kFlagUnhittable = 0x20;
constexpr int32_t kDamageBoost = 4;
constexpr int32_t kContactTag = 1;
// Has to stay equal to RisingBlocker::kLowered.
constexpr int32_t kLoweredBlocker = 1;
// The impact explosion: set where it is and sparing the shooter's side.
constexpr int32_t kImpactBlastFlags = kBlastSparesSide;

// Tells whether a remembered object is still the one meant: an object used again carries another
// id. Id 0 never matches.
bool LinkHolds(const BasicObject* object, int32_t id) {
    return object && object->m_id == id && id != 0;
}

// Without terrain, or for a point outside the world, the result is 0, which OnTerrainHit treats as
// solid ground.
uint8_t CellFlagsAt(const float* p) {
    if (!gTerrainCells || !IsWorldPoint(p[0], p[2])) return 0;
    return TerrainCellAt(static_cast<int32_t>(p[0]) >> kCellShift, static_cast<int32_t>(p[2]) >> kCellShift)
        .flags;
}

} // namespace

// A Wraith counts whoever owns it; a citadel turret counts only while it is the current vehicle of
// some human side.
bool IsPilotedByPlayer(const BasicObject* object) {
    if (!object) return false;
    if (object->m_kind == kKindWraith) return true;
    if (object->m_kind != kKindCitadelTurret) return false;
    for (Player* side : gPlayerTable) {
        const HumanSideState* human = side ? side->Human() : nullptr;
        if (human && human->m_vehicle == object) return true;
    }
    return false;
}

Shot::Shot() {
    m_flags |= kShotFlags;
}

Shot::Shot(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount, Art* art)
    : Projectile(halfExtents, radius, spheres, sphereCount, art) {
    m_flags |= kShotFlags;
}

Shot::Shot(const Shot* prototype) : Projectile(prototype) {
    m_flags |= kShotFlags;
}

BasicObject* CopyShot(const BasicObject* prototype) {
    return new Shot(static_cast<const Shot*>(prototype));
}

// The side comes from the bits of the stored owner id, so the owner itself need not exist any
// more. With the cheat on, a local player's shot of damage 25 does 100.
int32_t Shot::Damage() const {
    if (!m_spec) return 0;
    const bool boosted = gArmourCheat && gLocalPlayer && (m_ownerId & kIdSideMask) == gLocalPlayer->m_side;
    return boosted ? m_spec->m_damage * kDamageBoost : m_spec->m_damage;
}

void Shot::LaunchFromMount(int32_t id, const float* point, int32_t yaw, int32_t pitch, int32_t roll,
                           WeaponSpec* spec, BasicObject* owner) {
    m_launchTick = gCurrentTick;
    m_spec = spec;
    m_owner = owner;
    // The id is taken at launch, to be compared later with the one the owner then has. Without an
    // owner it is 0, which LinkHolds refuses.
    m_ownerId = owner ? owner->m_id : 0;
    Launch(id, point, yaw, pitch, roll, spec ? spec->m_speed : 0.0f);
}

// The last tick of the life still counts: launched at tick 100 with a life of 50, the shot flies
// through tick 150 and expires at 151.
int32_t Shot::IsExpired() {
    // In 64 bits: a life from the stat tables may be near the int's end.
    return static_cast<int64_t>(m_launchTick) + Life() < gCurrentTick ? 1 : 0;
}

void Shot::Move() {
    ApplyGravity();
    if (FlightStep()) Register(this);
}

// Returns true while the shot flies on; it is then out of the grid and the caller must register
// it. After false it must not be registered.
bool Shot::FlightStep() {
    Advance();
    if (!IsInsideWorld() || IsExpired()) {
        Remove();
        return false;
    }
    Unregister(this);
    CollideWithNeighbours(m_position);
    if (ContactRecord* c = m_contacts) {
        BasicObject* other = c->m_other;
        // The point is copied first, so that neither TakeHit depends on the contact record
        // lasting.
        const float point[3] = {c->m_point[0], c->m_point[1], c->m_point[2]};
        // The other object is hit while the shot is still whole; the shot's own TakeHit then
        // bursts and removes it.
        other->TakeHit(this, m_velocity[0], m_velocity[1], m_velocity[2], point);
        TakeHit(other, 0.0f, 0.0f, 0.0f, point);
        if (m_hitPoints == 0) return false;
        ReleaseContacts();
    }
    float normal[3];
    if (HitTerrain(normal)) {
        OnTerrainHit(normal);
        if (m_hitPoints == 0) return false;
    }
    return true;
}

// Leaves at most one contact in m_contacts, which is where FlightStep looks, as the return value
// is 0 either way. The first object that collides in the order of the nine squares and their lists
// wins, not the nearest one.
int32_t Shot::CollideWithNeighbours(const float*) {
    const Player* shooterSide = SideOfId(m_id);
    ListNode** squares = GetSurroundingSquares(m_position[0], m_position[2]);
    for (int32_t s = 0; s < 9; ++s) {
        for (ListNode* n = squares[s]->m_next; n; n = n->m_next) {
            auto* o = static_cast<BasicObject*>(n);
            if (o == this || (o->m_flags & (kFlagHidden | kFlagUnhittable))) continue;
            // Second-layer objects, other shots among them, are flown through, except for ground
            // mines and mole torpedoes.
            if ((o->m_flags & kFlagSecondLayer) && o->m_kind != kKindGroundMine &&
                o->m_kind != kKindMoleTorpedo)
                continue;
            // The shooter cannot hit itself, but an object that now bears another id is a target
            // like any other.
            if (o == m_owner && o->m_id == m_ownerId) continue;
            const bool allied = shooterSide && AreAllied(Side(), o->Side());
            if (o->m_kind == kKindGroundMine && m_kind == kKindMineShot && allied) continue;
            // Shots pass through allied soldiers unless a player is at the controls of the
            // shooter. The link is tested first, so a changed owner is not asked.
            if (o->m_kind == kKindSoldier && allied &&
                !(LinkHolds(m_owner, m_ownerId) && IsPilotedByPlayer(m_owner)))
                continue;
            if (o->m_kind == kKindRisingBlocker &&
                static_cast<const RisingBlocker*>(o)->m_state == kLoweredBlocker)
                continue;
            float point[3];
            if (!o->CollidesWith(this, point)) continue;
            gContactPool.SetTag(kContactTag);
            // If the pool has no record to give, the hit is dropped and the search still ends for
            // this tick.
            if (auto* c = static_cast<ContactRecord*>(gContactPool.Get())) {
                c->m_other = o;
                for (int i = 0; i < 3; ++i) c->m_point[i] = point[i];
                c->m_next = nullptr;
                ReleaseContacts();
                m_contacts = c;
            }
            return 0;
        }
    }
    return 0;
}

// The eight corners of the shot's box, in a fixed order; the first below the ground gives its normal.
int32_t Shot::HitTerrain(float* normal) {
    const float a = m_halfExtents[0], b = m_halfExtents[1], c = m_halfExtents[2];
    const float corners[8][3] = {{-a, -b, -c}, {-a, -b, c}, {a, -b, -c}, {a, -b, c},
                                 {-a, b, -c},  {-a, b, c},  {a, b, -c},  {a, b, c}};
    const Matrix34& m = m_orientation;
    for (const auto& k : corners) {
        float w[3];
        for (int r = 0; r < 3; ++r) w[r] = m.m[r][0] * k[0] + m.m[r][1] * k[1] + m.m[r][2] * k[2] + m.m[r][3];
        if (w[1] < GetTerrainHeight(w[0], w[2])) {
            GetTerrainNormal(normal, w[0], w[2]);
            return 1;
        }
    }
    return 0;
}

void Shot::OnTerrainHit(const float*) {
    // The cell is the one under the shot's centre, which may differ from that of the corner that
    // touched the ground.
    const uint8_t cell = CellFlagsAt(m_position);
    if (cell & kTerrainLiquid)
        SpawnImpactSplash(cell, this);
    else
        Impact(m_position, nullptr, 1);
    Remove();
}

void Shot::TakeHit(BasicObject* hitter, float, float, float, const float* contact) {
    // A shot already spent does not burst a second time.
    if (m_hitPoints <= 0) return;
    Impact(contact ? contact : m_position, hitter, 0);
    Remove();
}

void Shot::Impact(const float* point, BasicObject* hitObject, int32_t onTerrain) {
    BurstLikeShot(this, m_spec, m_owner, point, hitObject, onTerrain);
}

// Returns 0 only when the explosion is skipped as harmless and unseen, and then the impact sound
// is skipped too. If no explosion or no side is at hand, the sound still plays at the impact point
// and the result is 1.
int32_t BurstLikeShot(Projectile* self, const WeaponSpec* spec, BasicObject* owner, const float* point,
                      BasicObject* hitObject, int32_t onTerrain) {
    const float* velocity = self->m_velocity;
    const int32_t blastDamage = spec ? spec->m_blastDamage : 0;
    // A harmless explosion that nobody would see is not made at all.
    if (blastDamage == 0 && !IsSeenByAnyPlayer(self)) return 0;
    // The blast is tied only to something that moves; on a fixed object or on terrain it has no
    // source.
    BasicObject* attached = hitObject && (hitObject->m_flags & kFlagMoves) ? hitObject : nullptr;
    float at[3] = {point[0], point[1], point[2]};
    if (onTerrain) {
        GroundImpactPoint(at, velocity);
        attached = nullptr;
    }
    Player* side = SideOfId(self->m_id);
    auto* blast = static_cast<Explosion*>(ObjectBank::Take(kKindExplosion, 0));
    const float* heard = at;
    if (blast && side) {
        const float width = spec ? spec->m_blastScale : 0.0f;
        blast->Detonate(side->NewObjectId(), at,
                        {.source = attached,
                         .sourceKind = owner ? owner->m_kind : 0,
                         .sizeType = spec ? spec->m_blastSize : 0,
                         .width = width,
                         .secondSize = width,
                         .damage = blastDamage,
                         .damageClass = spec ? spec->m_blastClass : 0,
                         .flags = kImpactBlastFlags});
        side->AddObject(blast);
        heard = blast->m_position;
    } else {
        ObjectBank::Return(blast);
    }
    if (spec) gSoundManager.Play(spec->m_impactSound, SoundDistanceSq(heard), 1.0f, 0.0f, 0, 0);
    return 1;
}

void GroundImpactPoint(float* at, const float* velocity) {
    // A shot that went into the ground between two ticks bursts where its flight line met it.
    const float d = GetTerrainHeight(at[0], at[2]) - at[1];
    float n[3];
    GetTerrainNormal(n, at[0], at[2]);
    // This is the speed along the ground's normal, negative when the shot flies into the ground.
    // Falling at 10 per tick onto level ground and 4 below it, into is -10 and t is 0.4, so the
    // point goes back up by 4. The ground is taken as flat around the point.
    const float into = velocity[0] * n[0] + velocity[1] * n[1] + velocity[2] * n[2];
    if (d > 0.0f && into < 0.0f) {
        const float t = -(n[1] * d) / into;
        for (int i = 0; i < 3; ++i) at[i] -= velocity[i] * t;
    }
}

void Shot::AlignToVelocity() {
    const float* v = m_velocity;
    const float s = SqrtFloat(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A shot at rest has no direction and keeps the angles it had.
    if (s == 0.0f) return;
    const int32_t pitch = ArcSinAngle(-v[1] / s);
    if (pitch == 512 || pitch == -512) {
        m_yaw = 0;
        m_pitch = 512;
        return;
    }
    // This is the sine of the yaw, the sideways part of the level speed. Rounding can push it just
    // past 1, outside the arcsine's range, hence the clamps.
    float across = v[0] / (s * CosOf(pitch));
    if (across > 1.0f) across = 1.0f;
    if (across < -1.0f) across = -1.0f;
    int32_t yaw = ArcSinAngle(across);
    // The arcsine covers only the half turn facing positive z. For a velocity of (3, 0, -3) it
    // gives 256, mirrored here to 768; for (-3, 0, -3), -256 becomes 1280.
    if (v[2] < 0.0f) yaw = 1024 - yaw;
    m_yaw = static_cast<int16_t>(yaw & 0x7ff);
    m_pitch = static_cast<int16_t>(pitch);
}
