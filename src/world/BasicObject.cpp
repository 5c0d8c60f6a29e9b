#include "world/BasicObject.h"

#include <cmath>

#include "frame/DebugPrint.h"
#include "frame/GameHeap.h"
#include "frame/SaveStream.h"
#include "render/AngleTables.h"
#include "render/Art.h"
#include "render/SideShading.h"
#include "render/Terrain.h"
#include "render/WorldSize.h"
#include "world/AttackWarning.h"
#include "world/CollisionTests.h"
#include "world/Geometry.h"
#include "world/Mover.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/RandomTable.h"
#include "world/WorldEvents.h"
#include "world/WorldGrid.h"

int32_t gArmourCheat = 0;

namespace {

// The Imperium's colour: its hard points tell its strategist of an attack instead of warning anyone.
constexpr int32_t kImperiumColour = 4;

// Stat records are 44 words with the 21 base values first; only the base words are read here.
int32_t StatWord(const UnitStatRecord* record, int32_t word) {
    return reinterpret_cast<const int32_t*>(record)[word];
}

UnitStatRecord* StatRecordOf(const BasicObject* object, uint8_t kind) {
    Player* side = SideOfId(object->m_id);
    return side ? side->GetStatRecord(kind) : nullptr;
}

void UnlinkNode(ListNode* node) {
    if (node->m_prev) node->m_prev->m_next = node->m_next;
    if (node->m_next) node->m_next->m_prev = node->m_prev;
    node->m_next = node->m_prev = nullptr;
}

bool IsFinite(float v) {
    return std::isfinite(v);
}

} // namespace

BasicObject::BasicObject() = default;

BasicObject::BasicObject(const float* halfExtents, float radius, CollisionSphere* spheres,
                         int16_t sphereCount, Art* art)
    : m_radius(radius), m_spheres(spheres), m_sphereCount(sphereCount), m_art(art) {
    for (int i = 0; i < 3; ++i) m_halfExtents[i] = halfExtents ? halfExtents[i] : 0.0f;
}

BasicObject::BasicObject(const BasicObject* prototype)
    : m_kind(prototype->m_kind), m_flags(prototype->m_flags), m_radius(prototype->m_radius),
      m_spheres(prototype->m_spheres), m_sphereCount(prototype->m_sphereCount),
      m_prototype(const_cast<BasicObject*>(prototype)) {
    for (int i = 0; i < 3; ++i) m_halfExtents[i] = prototype->m_halfExtents[i];
    if (m_sphereCount > 0) {
        const uint32_t floats = 3u * static_cast<uint32_t>(m_sphereCount);
        m_worldSpheres = static_cast<float*>(GameAlloc(floats * sizeof(float)));
        if (m_worldSpheres)
            for (uint32_t i = 0; i < floats; ++i) m_worldSpheres[i] = 0.0f;
        else
            m_sphereCount = 0; // no room for the centres: the bounding sphere stands for the object
    }
    if (prototype->m_art) m_art = prototype->m_art->Clone();
}

BasicObject::~BasicObject() {
    m_hitPoints = 0;
    UnlinkNode(this);
    UnlinkFromList();
    delete m_art;
    GameFree(m_worldSpheres);
    if (!m_prototype) GameFree(m_spheres);
}

namespace {

// The drawable takes its side's colours: the colour record, and the earlier build's shading offset.
void GiveSideColours(Art* art, int32_t id) {
    const Player* side = SideOfId(id);
    art->SetTeamColors(side ? side->m_artColours : nullptr);
    art->SetTeamColorOffset(side ? SideShadingOffset(id & kIdSideMask) : 0);
}

} // namespace

void BasicObject::Place(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll) {
    m_id = id;
    if (m_art) GiveSideColours(m_art, id);
    for (int i = 0; i < 3; ++i) m_position[i] = position[i];
    m_yaw = static_cast<int16_t>(yaw & 0x7ff);
    m_pitch = static_cast<int16_t>(pitch & 0x7ff);
    m_roll = static_cast<int16_t>(roll & 0x7ff);
    UpdateOrientation();
    UpdateCollisionShape();
    m_hitPoints = GetMaxHitPoints();
    m_damageReduction = GetDamageReduction();
    m_armourLevel = GetArmourLevel();
    Register(this);
}

void BasicObject::Remove() {
    m_hitPoints = 0;
    m_flags &= 0xff11ffffu;
    UnlinkNode(this);
    UnlinkFromList();
    if (Player* side = SideOfId(m_id)) side->ObjectRemoved(m_kind);
    for (float& p : m_position) p = 0.0f;
    m_yaw = m_pitch = m_roll = 0;
    m_id = 0;
    ObjectBank::Return(this);
}

void BasicObject::Die(BasicObject*) {
    Announce(1);
    const int32_t r = static_cast<int32_t>(2.0f * NextRandomValue());
    Explode(6, 1 + r, -1);
}

void BasicObject::CreditKill(BasicObject* killer) {
    if (!killer) return;
    Player* victimSide = SideOfId(m_id);
    if (victimSide) victimSide->m_stats.CountLoss(m_kind);
    Player* killerSide = SideOfId(killer->m_id);
    if (killerSide && killerSide != victimSide) {
        killerSide->EarnBounty(GetKillBounty(m_kind));
        killerSide->m_stats.CountKill(m_kind);
    }
}

void BasicObject::Explode(int32_t explosionType, int32_t count, int32_t sound) {
    Events().Explode(this, explosionType, count, sound);
}

int32_t BasicObject::CollidesWith(BasicObject* other, float* contact) {
    const CollisionShape a{m_position, m_radius, m_worldSpheres, m_spheres, m_sphereCount};
    const CollisionShape b{other->m_position, other->m_radius, other->m_worldSpheres, other->m_spheres,
                           other->m_sphereCount};
    return ShapesTouch(a, b, contact);
}

// The mover takes part with its drawn pose, which trails the simulation by each machine's own amount
// in a network game: only the owner's control steps ask this, and what they decide reaches the other
// machines as commands. The shared simulation meets objects with CollidesWith.
int32_t BasicObject::CollidesWithMoving(Mover* other, float* contact, const float* reference) {
    return TouchesApproaching({m_position, m_radius, m_worldSpheres, m_spheres, m_sphereCount}, *other,
                              contact, reference);
}

void BasicObject::TakeHit(BasicObject* hitter, float, float, float, const float*) {
    if (m_hitPoints <= 0 || !hitter) return;
    const uint8_t k = hitter->m_kind;
    if (!Events().IsFallingUpgrade(hitter) && !(hitter->m_flags & kFlagWeaponShot) && k != kKindExplosion &&
        k != kKindKsatStrike && k != kKindWreckPiece)
        return;
    if (m_flags & kFlagHardPoint) {
        if (BasicObject* tower = Events().CitadelOf(this).tower) tower->OnCitadelAttacked();
    }
    m_hitPoints -= ComputeDamage(this, hitter);
    if (m_hitPoints <= 0) {
        Die(hitter);
        Remove();
        return;
    }
    if ((m_flags & kFlagHardPoint) && !(m_flags & kFlagQuietHardPoint)) ReportAttack(hitter);
}

// The Imperium's hard points tell its strategist; a human side's citadel buildings warn the local
// player, unless his vehicle is near enough to see the attack.
void BasicObject::ReportAttack(BasicObject* hitter) {
    const HardPointCitadel site = Events().CitadelOf(this);
    Player* side = SideOfId(m_id);
    if (!side || !site.citadel) return;
    if (side->m_colourIndex == kImperiumColour) {
        if (m_kind == kKindEnergyBuilding || m_kind == kKindKsatDish || (m_flags & kFlagReportsAttacks))
            side->NoteAttack(site.citadel, hitter);
        return;
    }
    if (!(m_kind == kKindCitadelTurret || IsHardPointBuildingKind(m_kind))) return;
    AttackWarningForm form;
    form.hitPoint = m_position;
    form.recordSpeechTick = true;
    WarnOfAttack(site.owner, site.index, site.towerPoint, form);
}

// Damage is a product of values from data (stat tables, the number table, a shot's damage); one
// too large for an int must not become a different number on another machine, so it is held at
// the int range, and a value that is not a number does no damage.
int32_t DamageFrom(float product) {
    if (!(product == product)) return 0;
    if (product >= 2147483648.0f) return INT32_MAX;
    if (product <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(product);
}

int32_t ComputeDamage(BasicObject* victim, BasicObject* hitter) {
    const int32_t raw = Events().HitDamage(victim, hitter);
    if (raw > victim->m_damageReduction) return raw - victim->m_damageReduction;
    if (raw > 0) return 1;
    if (hitter->m_kind == kKindKsatStrike || (hitter->m_flags & kFlagWeaponShot)) return 1;
    return 0;
}

void BasicObject::SpawnDebris(const ModelMesh* mesh, const Matrix34* matrix, float xSpeed, float ySpeed,
                              float zSpeed, int32_t step, int32_t life) {
    Events().SpawnDebris(this, mesh, matrix, xSpeed, ySpeed, zSpeed, step, life);
}

int32_t BasicObject::SpawnSmokePuff(const float* point, int32_t chanceDivisor, const SmokeParams* params) {
    return Events().SpawnSmokePuff(this, point, chanceDivisor, params);
}

int32_t BasicObject::SpawnParticleSpray(const float* point, const float* velocity, float size,
                                        const SprayParams* params, int32_t yaw, int32_t pitch, int32_t roll) {
    return Events().SpawnParticleSpray(this, point, velocity, size, params, yaw, pitch, roll);
}

void BasicObject::GetPosition(float* out, const float*) {
    for (int i = 0; i < 3; ++i) out[i] = m_position[i];
}

int32_t BasicObject::GetMaxHitPoints() {
    UnitStatRecord* record = StatRecordOf(this, m_kind);
    return record ? StatWord(record, 0) : 25;
}

int32_t BasicObject::GetDamageReduction() {
    UnitStatRecord* record = StatRecordOf(this, m_kind);
    return record ? StatWord(record, 1) : 0;
}

int32_t BasicObject::GetArmourLevel() {
    if (gArmourCheat && SideOfId(m_id) != gCurrentPlayer) return 0;
    UnitStatRecord* record = StatRecordOf(this, m_kind);
    return record ? StatWord(record, 2) : 0;
}

BasicObject* BasicObject::NextLiveInList() {
    BasicObject* o = m_sideNext;
    while (o && o->m_hitPoints == 0) o = o->m_sideNext;
    return o;
}

int32_t BasicObject::RamDamage(BasicObject* rammer) {
    return Events().RamDamage(this, rammer);
}

int32_t BasicObject::Checksum() {
    uint32_t sum = static_cast<uint32_t>(int32_t(m_yaw) + int32_t(m_pitch) + int32_t(m_roll));
    sum += static_cast<uint32_t>(m_id);
    for (float p : m_position) {
        uint32_t bits;
        static_assert(sizeof bits == sizeof p);
        __builtin_memcpy(&bits, &p, 4);
        sum += bits;
    }
    return static_cast<int32_t>(sum);
}

void BasicObject::FootprintCorners(const float* position, int32_t yaw, float corners[4][2]) const {
    const float c = CosOf(yaw), s = SinOf(yaw);
    const float ex = m_halfExtents[0], ez = m_halfExtents[2];
    const float pq[4][2] = {{ex, ez}, {ex, -ez}, {-ex, -ez}, {-ex, ez}};
    for (int i = 0; i < 4; ++i) {
        corners[i][0] = position[0] + pq[i][0] * c + pq[i][1] * s;
        corners[i][1] = position[2] - pq[i][0] * s + pq[i][1] * c;
    }
}

void BasicObject::FitToTerrain(float* position, int32_t yaw) {
    float lowest = GetTerrainHeight(position[0], position[2]);
    float corners[4][2];
    FootprintCorners(position, yaw, corners);
    for (const auto& xz : corners) {
        const float h = GetTerrainHeight(xz[0], xz[1]);
        if (h < lowest) lowest = h;
    }
    position[1] = lowest + m_halfExtents[1];
}

void BasicObject::Save(SaveStream& stream) {
    stream.WriteLong(m_id);
    stream.WriteFloatArray(m_position, 3);
    stream.WriteShort(m_roll).WriteShort(m_pitch).WriteShort(m_yaw);
    stream.WriteInt(m_hitPoints).WriteInt(m_damageReduction).WriteInt(m_armourLevel);
}

int32_t BasicObject::Load(SaveStream& stream) {
    int32_t id = 0, hitPoints = 0, reduction = 0, armour = 0;
    float position[3] = {0.0f, 0.0f, 0.0f};
    int16_t roll = 0, pitch = 0, yaw = 0;
    stream.ReadLong(id);
    stream.ReadFloatArray(position, 3);
    stream.ReadShort(roll).ReadShort(pitch).ReadShort(yaw);
    stream.ReadInt(hitPoints).ReadInt(reduction).ReadInt(armour);
    if (stream.m_failed) {
        DebugPrint("%s", "Saved object record is cut short\n");
        return 0;
    }
    const bool registers =
        !(m_flags & kFlagHardPoint) && m_kind != kKindUnitBuildingGroup && m_kind != kKindRisingBlocker;
    if (!IsFinite(position[1]) || (registers && !IsWorldPoint(position[0], position[2]))) {
        DebugPrint("Saved object %d of type %d lies outside the world\n", id, m_kind);
        stream.m_failed = 1;
        return 0;
    }
    m_id = id;
    for (int i = 0; i < 3; ++i) m_position[i] = position[i];
    m_roll = roll;
    m_pitch = pitch;
    m_yaw = yaw;
    m_hitPoints = hitPoints;
    m_damageReduction = reduction;
    m_armourLevel = armour;
    if (m_kind != kKindUnitBuildingGroup) {
        if (m_art) GiveSideColours(m_art, m_id);
        UpdateOrientation();
        UpdateCollisionShape();
    }
    // The Wraith is placed on its start slot before its record is read: an object already in the
    // world is moved to its saved square, never linked into a list a second time.
    if (registers) {
        Unregister(this);
        Register(this);
    }
    return 1;
}

void BasicObject::InsertInList(BasicObject* head) {
    m_sidePrev = head;
    m_sideNext = head->m_sideNext;
    if (m_sideNext) m_sideNext->m_sidePrev = this;
    head->m_sideNext = this;
}

// Every member of a side list has a previous link (the first one's is the list head). An object
// without one is in no list, and the next link it kept when it was removed may point at an object
// that has since moved on or been deleted: it must not be written through.
BasicObject* BasicObject::UnlinkFromList() {
    if (!m_sidePrev) return m_sideNext;
    m_sidePrev->m_sideNext = m_sideNext;
    if (m_sideNext) m_sideNext->m_sidePrev = m_sidePrev;
    m_sidePrev = nullptr;
    return m_sideNext;
}

int32_t BasicObject::IsInsideWorld() const {
    const float margin = 2.0f * m_radius;
    const float x = m_position[0], y = m_position[1], z = m_position[2];
    return (IsInsideWorldBy(x, z, margin) && -30000.0f <= y && y <= 30000.0f) ? 1 : 0;
}

int32_t BasicObject::IsSpaceFreeImpl(const float* point, const BasicObject* ignored) const {
    const float margin = 2.0f * m_radius;
    if (!IsInsideWorldBy(point[0], point[2], margin)) return 0;
    // The margin test keeps the point inside the world, so the look-up cannot fail.
    if (!IsWorldPoint(point[0], point[2])) return 0;
    ListNode** squares = GetSurroundingSquares(point[0], point[2]);
    for (int32_t s = 0; s < 9; ++s) {
        for (ListNode* n = squares[s]->m_next; n; n = n->m_next) {
            auto* o = static_cast<BasicObject*>(n);
            if (o == ignored) continue;
            const float reach = m_radius + o->m_radius;
            if (DistanceSquared(point, o->m_position) <= reach * reach) return 0;
        }
    }
    return 1;
}

int32_t BasicObject::IsSpaceFree(const float* point) const {
    return IsSpaceFreeImpl(point, nullptr);
}
int32_t BasicObject::IsSpaceFreeExcept(const float* point, const BasicObject* ignored) const {
    return IsSpaceFreeImpl(point, ignored);
}

int32_t BasicObject::IsSpaceFreeOnLand(const float* point) const {
    if (gTerrainCells && IsWorldPoint(point[0], point[2])) {
        const int32_t column = (static_cast<int32_t>(point[0]) >> kCellShift) & (kTerrainSize - 1);
        const int32_t row = (static_cast<int32_t>(point[2]) >> kCellShift) & (kTerrainSize - 1);
        if (TerrainCellAt(column, row).flags & kTerrainLiquidB) return 0;
    }
    return IsSpaceFree(point);
}
