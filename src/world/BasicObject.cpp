#include "world/BasicObject.h"

#include <cmath>

#include "audio/SoundManager.h"
#include "frame/DebugPrint.h"
#include "frame/Display.h"
#include "frame/GameHeap.h"
#include "frame/NumberTable.h"
#include "frame/SaveStream.h"
#include "objects/DebrisChunk.h"
#include "objects/Explosion.h"
#include "objects/ParticleSpray.h"
#include "objects/Shot.h"
#include "objects/SmokePuff.h"
#include "objects/Upgrade.h"
#include "objects/WreckDebris.h"
#include "render/AngleTables.h"
#include "render/Art.h"
#include "render/ModelMesh.h"
#include "render/Terrain.h"
#include "render/WorldSize.h"
#include "sides/AI.h"
#include "sides/Player.h"
#include "units/AI.h"
#include "world/CollisionTests.h"
#include "world/Geometry.h"
#include "world/Mover.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/RandomTable.h"
#include "world/TickLoop.h"
#include "world/VisibilityGrid.h"
#include "world/WorldGrid.h"

int32_t gArmourCheat = 0;

namespace {} // namespace

namespace {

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

// A new id of the object's side, or 0 when the id names no side.
int32_t NewIdLike(const BasicObject* object) {
    Player* side = SideOfId(object->m_id);
    return side ? side->NewObjectId() : 0;
}

void AddToSideOf(const BasicObject* owner, BasicObject* object) {
    if (Player* side = SideOfId(owner->m_id)) side->AddObject(object);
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

void BasicObject::Place(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll) {
    m_id = id;
    if (m_art) {
        Player* side = SideOfId(id);
        m_art->SetTeamColors(side ? side->m_artColours : nullptr);
    }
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

// The draws are taken whether or not the bank can supply an explosion, so every machine reads the
// shared table alike.
void BasicObject::Explode(int32_t explosionType, int32_t count, int32_t sound) {
    const float size = 2.0f * m_radius;
    if (auto* e = static_cast<Explosion*>(ObjectBank::Take(kKindExplosion, 0))) {
        e->Detonate(NewIdLike(this), m_position, nullptr, m_kind, explosionType, size, size, 0, 0, 0.0f, 0, 0,
                    0, 0.0f, -1);
        AddToSideOf(this, e);
    }
    if (sound != -1) gSoundManager.Play(sound, SoundDistanceSq(m_position), 1.0f, 0.0f, 0, 0);
    const float half = m_radius / 2.0f;
    const float extraSize = 1.5f * m_radius;
    for (int32_t n = 0; n < count; ++n) {
        float corner[3];
        for (int axis = 0; axis < 3; ++axis) {
            const bool plus = static_cast<int32_t>(2.0f * NextRandomValue()) != 0;
            corner[axis] = plus ? m_position[axis] + half : m_position[axis] - half;
        }
        if (auto* e = static_cast<Explosion*>(ObjectBank::Take(kKindExplosion, 0))) {
            e->Detonate(NewIdLike(this), corner, nullptr, m_kind, explosionType, extraSize, extraSize, 0, 0,
                        0.0f, 0, 0, 0, 0.0f, -1);
            AddToSideOf(this, e);
        }
    }
}

int32_t BasicObject::CollidesWith(BasicObject* other, float* contact) {
    const CollisionShape a{m_position, m_radius, m_worldSpheres, m_spheres, m_sphereCount};
    const CollisionShape b{other->m_position, other->m_radius, other->m_worldSpheres, other->m_spheres,
                           other->m_sphereCount};
    return ShapesTouch(a, b, contact);
}

// Both objects take part with the pose of the tick, never the drawn one: in a network game the
// drawn pose trails the simulation by an amount that depends on each machine's frame rate, and a
// hit decided on it could differ between machines and break the lock step. Movers use this too.
int32_t BasicObject::CollidesWithMoving(Mover* other, float* contact, const float* reference) {
    if (!BasicObject::CollidesWith(other, contact)) return 0;
    // The hit counts only when the mover has come nearer to this object than its reference point.
    return DistanceSquared(m_position, reference) > DistanceSquared(m_position, other->m_position) ? 1 : 0;
}

void BasicObject::TakeHit(BasicObject* hitter, float, float, float, const float*) {
    if (m_hitPoints <= 0 || !hitter) return;
    const uint8_t k = hitter->m_kind;
    if (!IsFallingUpgrade(hitter) && !(hitter->m_flags & kFlagWeaponShot) && k != kKindExplosion &&
        k != kKindKsatStrike && k != kKindWreckPiece)
        return;
    if (m_flags & kFlagHardPoint) {
        Upgrade* item = HardPointItemOf(this);
        if (item && item->m_citadel && item->m_citadel->m_slots[0]) {
            if (auto* turret = dynamic_cast<AI*>(item->m_citadel->m_slots[0]->m_structure))
                turret->m_ticksSinceHit = 0;
        }
    }
    m_hitPoints -= ComputeDamage(this, hitter);
    if (m_hitPoints <= 0) {
        Die(hitter);
        Remove();
        return;
    }
    if ((m_flags & kFlagHardPoint) && !(m_flags & kFlagQuietHardPoint)) ReportAttack(hitter);
}

void BasicObject::ReportAttack(BasicObject* hitter) {
    Upgrade* item = HardPointItemOf(this);
    Citadel* citadel = item ? item->m_citadel : nullptr;
    Player* side = SideOfId(m_id);
    if (!side || !citadel) return;
    if (side->m_colourIndex == 4) {
        if (m_kind == kKindEnergyBuilding || m_kind == kKindKsatDish || (m_flags & kFlagReportsAttacks)) {
            auto* imperium = dynamic_cast<ImperiumPlayer*>(side);
            if (imperium && imperium->m_strategist) imperium->m_strategist->NoteAttack(citadel, hitter);
        }
        return;
    }
    if (!(m_kind == kKindCitadelTurret || IsHardPointBuildingKind(m_kind))) return;
    auto* local = dynamic_cast<HumanPlayer*>(gLocalPlayer);
    if (!local || citadel->m_owner != gLocalPlayer) return;
    const int32_t since = gCurrentTick - local->m_attackWarnTick;
    if (!(since > 320 || (since > 160 && local->m_attackWarnCitadel != citadel->m_index))) return;
    if (local->m_vehicle) {
        const float dx = m_position[0] - local->m_vehicle->m_position[0];
        const float dz = m_position[2] - local->m_vehicle->m_position[2];
        if (!(dx * dx + dz * dz > 100000000.0f)) return;
    }
    int32_t column = 0, row = 0;
    if (citadel->m_position) PointToOverheadCell(citadel->m_position, &column, &row);
    gSoundManager.StopSpeech();
    if (gSoundManager.StartSpeech(87, 93, column, row, 95)) {
        local->m_lastSpeech = 87;
        local->m_attackWarnTick = gCurrentTick;
        local->m_lastSpeechTick = gCurrentTick;
        local->m_attackWarnCitadel = citadel->m_index;
    }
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
    int32_t raw = 0;
    const int32_t armour = victim->m_armourLevel;
    if (hitter->m_flags & kFlagHardPoint) {
        raw = UpgradeCrushDamage(hitter, victim);
    } else if (hitter->m_kind == kKindWreckPiece) {
        raw = victim->RamDamage(hitter);
    } else if (hitter->m_kind == kKindKsatStrike) {
        Player* side = SideOfId(hitter->m_id);
        UnitStatRecord* record = side ? side->GetStatRecord(kKindKsatDish) : nullptr;
        if (record)
            raw = DamageFrom(static_cast<float>(StatWord(record, 10)) *
                             GetPropValue(StatWord(record, 11), armour));
    } else if (hitter->m_kind == kKindExplosion) {
        auto* e = static_cast<Explosion*>(hitter);
        if ((victim->m_flags & kFlagHardPoint) && AreAllied(hitter->Side(), victim->Side()) &&
            e->m_sourceKind != kKindWraith)
            raw = 0;
        else
            raw = DamageFrom(static_cast<float>(e->m_damage) * GetPropValue(e->m_damageClass, armour));
    } else if (hitter->m_flags & kFlagWeaponShot) {
        auto* shot = static_cast<Shot*>(hitter);
        float factor = GetPropValue(shot->DamageClass(), armour);
        if (AreAllied(hitter->Side(), victim->Side())) {
            if ((victim->m_flags & kFlagHardPoint) &&
                (!shot->m_owner || shot->m_owner->m_kind != kKindWraith)) {
                factor = 0.0f;
            } else if (hitter->m_kind == kKindLaserShot) {
                factor = factor / 2.0f;
            }
        }
        raw = DamageFrom(static_cast<float>(shot->Damage()) * factor);
    }
    if (raw > victim->m_damageReduction) return raw - victim->m_damageReduction;
    if (raw > 0) return 1;
    if (hitter->m_kind == kKindKsatStrike || (hitter->m_flags & kFlagWeaponShot)) return 1;
    return 0;
}

void BasicObject::SpawnDebris(const ModelMesh* mesh, const Matrix34* matrix, float xSpeed, float ySpeed,
                              float zSpeed, int32_t step, int32_t life) {
    if (!mesh || !matrix || step <= 0) return;
    if (!gDebrisOn || !IsSeenByAnyPlayer(this)) return;
    const float scale = 20.0f / m_radius;
    for (int32_t i = 0; i < mesh->m_vertexCount; i += step) {
        const float* v = mesh->m_vertices + 3 * i;
        float w[3], d[3];
        for (int r = 0; r < 3; ++r) {
            w[r] = matrix->m[r][0] * v[0] + matrix->m[r][1] * v[1] + matrix->m[r][2] * v[2] + matrix->m[r][3];
            d[r] = w[r] - m_position[r];
        }
        auto* chunk = static_cast<DebrisChunk*>(ObjectBank::Take(kKindDebrisChunk, 0));
        if (!chunk) continue;
        const int32_t k = i / step;
        chunk->Launch(NewIdLike(this), w, 1, 100 + 25 * (i & 3), scale * d[0] + xSpeed, scale * d[1] + ySpeed,
                      scale * d[2] + zSpeed, k % 3, m_id, 0);
        if (static_cast<int16_t>(life) != -1 && (k & 1)) chunk->SetLife(life);
        AddToSideOf(this, chunk);
    }
}

int32_t BasicObject::SpawnSmokePuff(const float* point, int32_t chanceDivisor, const SmokeParams* params) {
    if (!params || !gSmokePuffs || !IsSeenByAnyPlayer(this)) return 0;
    const float margin = 2.0f * m_radius;
    if (!(point[1] >= -30000.0f && point[1] <= 30000.0f)) return 0;
    if (!IsInsideWorldBy(point[0], point[2], margin)) return 0;
    if (chanceDivisor != 0 &&
        static_cast<int32_t>(static_cast<float>(chanceDivisor) * NextRandomValue()) != 0)
        return 0;
    Player* side = SideOfId(m_id);
    auto* puff = static_cast<SmokePuff*>(ObjectBank::Take(kKindSmokePuff, 0));
    if (!puff) return 0;
    if (!side) {
        ObjectBank::Return(puff);
        return 0;
    }
    puff->Start(side->NewObjectId(), point, params);
    side->AddObject(puff);
    return 1;
}

int32_t BasicObject::SpawnParticleSpray(const float* point, const float* velocity, float size,
                                        const SprayParams* params, int32_t yaw, int32_t pitch, int32_t roll) {
    if (!params || !IsSeenByAnyPlayer(this)) return 0;
    if (2.0f * size > 4096.0f) size = 2048.0f;
    if (m_hitPoints == 0) return 0;
    if (!IsInsideWorldBy(point[0], point[2], size)) return 0;
    Player* side = SideOfId(m_id);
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

void BasicObject::GetPosition(float* out, int32_t) {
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
    auto* piece = static_cast<WreckDebris*>(rammer);
    if (piece->m_wreckFlags & 0x8000) return 0;
    const float* v = piece->m_velocity;
    float speed = SqrtFloat(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (speed > 50.0f) speed = 50.0f;
    if (speed <= 15.0f) return 0;
    return DamageFrom(GetPropValue(2, m_armourLevel) * speed * rammer->m_radius / m_radius);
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
        Player* side = SideOfId(m_id);
        if (m_art) m_art->SetTeamColors(side ? side->m_artColours : nullptr);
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
