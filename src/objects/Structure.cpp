/*
 * Gives buildings their collision faces, aim points, damage fires and death. A prototype points at
 * the model-space shape; each copy owns world-space arrays, which UpdateCollisionShape fills from
 * the pose and the hit tests, GetPosition and the fires read. While some player sees the building,
 * its tick handler matches the number of fires to the damage and lets them smoke. Die ends in a
 * ruin that takes over the fires, or in a plain explosion with fragments. Remove stops the fires
 * still held.
 */
#include "objects/Structure.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "objects/Explosion.h"
#include "objects/FireEffect.h"
#include "objects/SmokePuff.h"
#include "objects/Upgrade.h"
#include "objects/WreckDebris.h"
#include "render/CollisionFile.h"
#include "render/ModelArt.h"
#include "render/ModelMesh.h"
#include "render/WreckModelRegistry.h"
#include "world/Mover.h"
#include "world/ObjectBank.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/RandomTable.h"
#include "world/Targeting.h"
#include "world/TickLoop.h"
#include "world/VisibilityGrid.h"

namespace {

constexpr float kContactLift = 40.0f; // a contact point stands this far out of the face
constexpr int32_t kFireTickMask = 15; // fires follow the damage once every 16 ticks
constexpr float kFireWidth = 1200.0f;
constexpr float kFireHeight = 800.0f;
constexpr int32_t kSmokeChance = 10;
constexpr int32_t kRuinLife = 75;
constexpr int32_t kRuinFlags = 0x06B2;
constexpr float kFragmentLift = 100.0f;
constexpr float kDebrisLift = 40.0f;
constexpr int32_t kDebrisSpacing = 5; // one chunk for every fifth vertex
constexpr int32_t kHalfHealthArmour = 11;
constexpr int32_t kPlainDeathEffect = 6;
constexpr int32_t kPlainDeathBursts = 4;
constexpr int32_t kFragmentingDamageClassA = 4;
constexpr int32_t kFragmentingDamageClassB = 10;

void Transform(const Matrix34& m, const float* p, float* out) {
    for (int r = 0; r < 3; ++r) out[r] = m.m[r][0] * p[0] + m.m[r][1] * p[1] + m.m[r][2] * p[2] + m.m[r][3];
}

// Leaves out the translation, as directions such as normals need; Transform is for points.
void Rotate(const Matrix34& m, const float* p, float* out) {
    for (int r = 0; r < 3; ++r) out[r] = m.m[r][0] * p[0] + m.m[r][1] * p[1] + m.m[r][2] * p[2];
}

float Dot(const float* a, const float* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

float DistanceSq(const float* a, const float* b) {
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

// A point lies on a face for a reach when it is at most that far in front of the plane and inside
// every edge; a centre behind the plane counts, so a fast mover cannot slip through a wall.
bool OnFace(const StructureFace& f, const float* p, float reach) {
    if (Dot(f.worldNormal, p) - f.planeOffset > reach) return false;
    // Edge normals point into the face, so a negative distance means outside. The reach does not
    // widen the edges, and a point exactly on one counts as inside.
    for (int32_t i = 0; i < f.vertexCount; ++i)
        if (Dot(&f.worldEdgeNormals[3 * i], p) - f.worldEdgeOffsets[i] < 0.0f) return false;
    return true;
}

// Drops the point onto the plane, then lifts it by kContactLift: a point 15 in front ends 40 in
// front, and so does one 10 behind. This relies on a normal of unit length.
void ContactOnFace(const StructureFace& f, const float* p, float* contact) {
    const float d = Dot(f.worldNormal, p) - f.planeOffset;
    for (int a = 0; a < 3; ++a) contact[a] = p[a] - d * f.worldNormal[a] + kContactLift * f.worldNormal[a];
}

const ModelMesh* FirstMesh(Art* art) {
    ModelArt* node = FindFirstMesh(dynamic_cast<ModelArt*>(art));
    return node ? node->m_mesh : nullptr;
}

} // namespace

// Faces, aim points and fire points are kept as pointers into the caller's data, which must
// outlive the prototype and its copies. The world-space arrays are not sized here; the copying
// constructor does that.
Structure::Structure(const float* halfExtents, float radius, const CollisionPolygon* faces, int32_t faceCount,
                     const PointList& aimPoints, const PointList& firePoints, Art* art)
    : StaticObject(halfExtents, radius, nullptr, 0, art) {
    // A negative count is taken as no faces.
    m_faces.resize(static_cast<size_t>(std::max(faceCount, 0)));
    for (size_t i = 0; i < m_faces.size(); ++i) {
        m_faces[i].vertexCount = faces[i].vertexCount;
        m_faces[i].modelNormal = faces[i].normal;
        m_faces[i].modelVertices = faces[i].vertices;
        m_faces[i].modelEdgeNormals = faces[i].edgeNormals;
    }
    m_aimPointCount = aimPoints.count;
    m_modelAimPoints = aimPoints.points;
    m_firePointCount = std::max(firePoints.count, 0);
    m_modelFirePoints = firePoints.points;
    m_firePointFree.assign(static_cast<size_t>(m_firePointCount), 1);
    m_flags |= kFlagReportsAttacks;
}

Structure::Structure(const Structure* prototype)
    : StaticObject(prototype), m_faces(prototype->m_faces), m_firePointCount(prototype->m_firePointCount),
      m_aimPointCount(prototype->m_aimPointCount), m_modelFirePoints(prototype->m_modelFirePoints),
      m_modelAimPoints(prototype->m_modelAimPoints) {
    // Placed copies can be targeted; the other constructor does not set that flag.
    m_flags |= uint32_t{kFlagReportsAttacks} | uint32_t{kFlagTargetable};
    size_t floats = 0;
    // Each corner needs four floats, three for its edge normal and one for the edge offset. A
    // four-cornered face takes 16: normals in 0 to 11, offsets in 12 to 15.
    for (const StructureFace& f : m_faces) floats += 4u * static_cast<size_t>(f.vertexCount);
    m_worldStore.assign(floats, 0.0f);
    float* at = m_worldStore.data();
    // The copied faces still hold the prototype's world pointers, so each is pointed into this
    // object's store. The store must not be resized afterwards, or these pointers would dangle.
    for (StructureFace& f : m_faces) {
        f.worldEdgeNormals = at;
        at += 3 * f.vertexCount;
        f.worldEdgeOffsets = at;
        at += f.vertexCount;
    }
    m_worldAimPoints.assign(3u * static_cast<size_t>(m_aimPointCount), 0.0f);
    m_worldFirePoints.assign(3u * static_cast<size_t>(m_firePointCount), 0.0f);
    m_firePointFree.assign(static_cast<size_t>(m_firePointCount), 1);
}

// Has to run again after a change of pose, since the face tests, aim points and fire points use
// its results and not the pose itself.
void Structure::UpdateCollisionShape() {
    StaticObject::UpdateCollisionShape();
    Matrix34 m;
    MakePoseMatrix(&m, m_yaw, m_pitch, m_roll, m_position);
    for (StructureFace& f : m_faces) {
        Rotate(m, f.modelNormal, f.worldNormal);
        for (int32_t i = 0; i < f.vertexCount; ++i) {
            float vertex[3];
            Rotate(m, &f.modelEdgeNormals[3 * i], &f.worldEdgeNormals[3 * i]);
            Transform(m, &f.modelVertices[3 * i], vertex);
            // One vertex is enough, as the corners of a flat face share the same distance along
            // its normal. The world normal must be turned before this.
            if (i == 0) f.planeOffset = Dot(f.worldNormal, vertex);
            f.worldEdgeOffsets[i] = Dot(&f.worldEdgeNormals[3 * i], vertex);
        }
    }
    // Skipped when the world list was never sized, as on a prototype.
    for (int32_t i = 0; i < m_aimPointCount && !m_worldAimPoints.empty(); ++i)
        Transform(m, &m_modelAimPoints[3 * i], &m_worldAimPoints[3u * static_cast<size_t>(i)]);
    for (int32_t i = 0; i < m_firePointCount && !m_worldFirePoints.empty(); ++i)
        Transform(m, &m_modelFirePoints[3 * i], &m_worldFirePoints[3u * static_cast<size_t>(i)]);
}

// Goes from cheap tests to dear ones: bounding spheres first, then faces. The first face that fits
// gives the contact, so the order of the faces decides, not the distance.
int32_t Structure::FaceTest(const float* centre, float radius, const float* sphereCentres,
                            const CollisionSphere* spheres, int32_t sphereCount, float* contact) const {
    const float reach = m_radius + radius;
    // Compares squares to spare a root.
    if (reach * reach < DistanceSq(centre, m_position)) return 0;
    const bool withSpheres = sphereCount > 0 && sphereCentres && spheres;
    // A body with its own spheres must have at least one of them near the building before any face
    // is tried.
    if (withSpheres) {
        bool near = false;
        for (int32_t s = 0; s < sphereCount && !near; ++s) {
            const float r = m_radius + spheres[s].m_radius;
            near = r * r >= DistanceSq(&sphereCentres[3 * s], m_position);
        }
        if (!near) return 0;
    }
    for (const StructureFace& f : m_faces) {
        // The body's centre must lie on the face even when it has spheres; they then refine the
        // hit, and the contact is built from the sphere that touched.
        if (!OnFace(f, centre, radius)) continue;
        if (!withSpheres) {
            ContactOnFace(f, centre, contact);
            return 1;
        }
        for (int32_t s = 0; s < sphereCount; ++s) {
            if (!OnFace(f, &sphereCentres[3 * s], spheres[s].m_radius)) continue;
            ContactOnFace(f, &sphereCentres[3 * s], contact);
            return 1;
        }
    }
    return 0;
}

int32_t Structure::CollidesWith(BasicObject* other, float* contact) {
    return FaceTest(other->m_position, other->m_radius, other->m_worldSpheres, other->m_spheres,
                    other->m_sphereCount, contact);
}

// The mover at its drawn pose (see BasicObject).
int32_t Structure::CollidesWithMoving(Mover* other, float* contact, const float*) {
    const CollisionShape s = other->DrawnShape();
    return FaceTest(s.position, s.radius, s.centres, s.spheres, s.count, contact);
}

// Forgets the fires without stopping the effects, which is Remove's work. It serves placing and
// loading, where the slots start empty.
void Structure::ClearFires() {
    for (FireEffect*& fire : m_fires) fire = nullptr;
    std::fill(m_firePointFree.begin(), m_firePointFree.end(), 1);
    m_burningFires = 0;
}

void Structure::PlaceStructure(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll,
                               int32_t fit) {
    // Fitting to the ground changes this copy, so the caller's position stays as it was.
    float at[3] = {position[0], position[1], position[2]};
    if (fit) FitToTerrain(at, yaw);
    ClearFires();
    BasicObject::Place(id, at, yaw, pitch, roll);
}

// Falls back to model 0 for a side out of range or without a player.
int32_t Structure::GetModelIndex(int32_t side) const {
    Player* owner = side >= 0 && side < kSideCount ? gPlayerTable[side] : nullptr;
    return owner ? owner->GetStat(m_kind, 3, 0) : 0;
}

void Structure::KeepFiresWithDamage() {
    const int32_t most = GetMaxHitPoints();
    // The whole-number division makes steps that begin just below half health. Of 1000 hit points,
    // 500 gives no fire, 499 one, 374 two, 249 three and 124 four.
    int32_t wanted = most > 0 ? 4 - m_hitPoints * 8 / most : 0;
    // A building with two fire points never burns in more than two places.
    wanted = std::clamp(wanted, 0, m_firePointCount);
    if (wanted < m_burningFires) {
        // Starts at a random slot and goes round from there. The mask keeps the index in 0 to 3
        // even if the random value is 1.
        int32_t k = static_cast<int32_t>(4.0f * NextRandomValue()) & 3;
        while (m_burningFires > wanted) {
            if (FireEffect* fire = m_fires[k]) {
                for (int32_t p = 0; p < m_firePointCount; ++p) {
                    const float* point = &m_worldFirePoints[3u * static_cast<size_t>(p)];
                    // The slots do not record their point, so it is found again by position. Exact
                    // comparison works because the fire was started from these same coordinates;
                    // height is left out.
                    if (!m_firePointFree[static_cast<size_t>(p)] && point[0] == fire->m_position[0] &&
                        point[2] == fire->m_position[2]) {
                        m_firePointFree[static_cast<size_t>(p)] = 1;
                        break;
                    }
                }
                fire->BurnOut();
                m_fires[k] = nullptr;
                --m_burningFires;
            }
            k = (k + 1) & 3;
        }
    } else if (wanted > m_burningFires) {
        int32_t k = static_cast<int32_t>(4.0f * NextRandomValue()) & 3;
        Player* side = SideOfId(m_id);
        while (m_burningFires < wanted) {
            if (!m_fires[k]) {
                size_t p = 0;
                while (p < m_firePointFree.size() && !m_firePointFree[p]) ++p;
                // Without a free point the loop has to end here, as an empty slot alone would keep
                // it going.
                if (p == m_firePointFree.size()) break;
                auto* fire = static_cast<FireEffect*>(ObjectBank::Take(kKindFire, 0));
                if (!fire || !side) break;
                m_firePointFree[p] = 0;
                fire->Start(side->NewObjectId(), &m_worldFirePoints[3 * p], kFireWidth, kFireHeight, -1);
                side->AddObject(fire);
                m_fires[k] = fire;
                ++m_burningFires;
            }
            k = (k + 1) & 3;
        }
    }
}

void Structure::HandleUniverseTick() {
    // Asks about any player, not the local one, so machines draw the same random numbers for fires
    // and smoke. A building nobody sees keeps its fires as they are.
    if (!IsSeenByAnyPlayer(this)) return;
    if ((gCurrentTick & kFireTickMask) == 0) KeepFiresWithDamage();
    // Alternate ticks share the smoke between the slot pairs.
    for (int32_t slot = kFireSlots - 1; slot >= 0; --slot)
        if ((slot & 1) == (gCurrentTick & 1) && m_fires[slot])
            SpawnSmokePuff(m_fires[slot]->m_position, kSmokeChance, &kWreckSmoke);
}

// Gives the aim point nearest the viewer, or the building's own position when it has none. Without
// a viewer the first point is measured against itself, so nothing is nearer and it stays chosen.
// On a tie the earlier point wins.
void Structure::GetPosition(float* out, const float* viewer) {
    const float* chosen = m_position;
    if (m_aimPointCount >= 1 && !m_worldAimPoints.empty()) {
        chosen = m_worldAimPoints.data();
        if (!viewer) viewer = chosen;
        float best = DistanceSq(chosen, viewer);
        for (int32_t i = 1; i < m_aimPointCount; ++i) {
            const float* p = &m_worldAimPoints[3u * static_cast<size_t>(i)];
            const float d = DistanceSq(p, viewer);
            if (d < best) {
                best = d;
                chosen = p;
            }
        }
    }
    out[0] = chosen[0];
    out[1] = chosen[1];
    out[2] = chosen[2];
}

int32_t Structure::GetArmourLevel() {
    // Comes before the half-health rule, so under the cheat a damaged building of another side
    // still has no armour.
    if (gArmourCheat && m_id != 0 && gCurrentPlayer && Side() != gCurrentPlayer->m_side) return 0;
    // Holds at exactly half: 500 of 1000 hit points qualifies, 501 does not.
    if (m_hitPoints > 0 && m_id != 0 && GetMaxHitPoints() >= 2 * m_hitPoints) return kHalfHealthArmour;
    return BasicObject::GetArmourLevel();
}

// Sets both outputs in every case, to 0 and null when the bank has no list. The records are not
// copied.
void StructureFragments(uint8_t kind, int32_t modelIndex, int32_t* count, const FragmentRecord** records) {
    const WreckList* list = ObjectBank::WreckPieces(kind, static_cast<int16_t>(modelIndex));
    *count = list ? list->count : 0;
    *records = list ? list->pieces : nullptr;
}

void Structure::ThrowRuin(int32_t modelIndex) {
    const ModelMesh* mesh = FirstMesh(m_art);
    int32_t sizeClass = -1;
    // Takes the first class with room for both the vertices and the faces. The class stays -1 when
    // none fits or there is no mesh.
    for (int32_t c = 0; mesh && c < kWreckSizeClasses && sizeClass < 0; ++c)
        if (mesh->m_vertexCount <= kWreckClassVertices[c] && mesh->m_faceCount <= kWreckClassFaces[c])
            sizeClass = c;
    int32_t fragments = 0;
    const FragmentRecord* records = nullptr;
    StructureFragments(m_kind, modelIndex, &fragments, &records);
    Player* side = SideOfId(m_id);
    // A building too large for every wreck class leaves no ruin: it dies plainly.
    auto* ruin =
        sizeClass >= 0 ? static_cast<WreckDebris*>(ObjectBank::Take(kKindWreckPiece, sizeClass)) : nullptr;
    if (!ruin || !side) {
        // A ruin taken for a building without a side goes back to the bank before the plain death.
        if (ruin) ObjectBank::Return(ruin);
        Explode(kPlainDeathEffect, kPlainDeathBursts, -1);
        SpawnFragments(fragments, records, 0.0f, kFragmentLift, 0.0f);
        return;
    }
    ruin->Start(mesh, m_spheres, m_sphereCount);
    ruin->Launch(side->NewObjectId(), m_position, m_yaw, m_pitch, m_roll, 0.0f, 0.0f, 0.0f, 0, kRuinLife,
                 kRuinFlags, m_id, 0);
    // The fragments are handed to the ruin here, where the plain death throws them at once.
    ruin->SetSource(fragments, records, kSoundBomb, 0.0f, kFragmentLift, 0.0f);
    // The slots and the count go by address so the ruin can take the fires over. This must happen
    // before Remove, which stops whatever fires are still in the slots.
    ruin->TakeFires(m_fires, &m_burningFires);
    side->AddObject(ruin);
}

void Structure::Die(BasicObject* killer) {
    CreditKill(killer);
    gSoundManager.Play((gCurrentTick & 1) ? kSoundDeathOdd : kSoundDeathEven, SoundDistanceSq(m_position),
                       1.0f, 0.0f, 0, 0);
    if (const ModelMesh* mesh = FirstMesh(m_art)) {
        // A mesh of fewer than five vertices still steps through them.
        const int32_t step = std::max(1, mesh->m_vertexCount / kDebrisSpacing);
        // The step is a fifth of the vertex count, so 40 vertices give a step of 8; the lower
        // bound of 1 keeps it from being zero.
        SpawnDebris(mesh, m_art ? &m_art->m_modelMatrix : nullptr, 0.0f, kDebrisLift, 0.0f, step, -1);
    }
    const int32_t modelIndex = GetModelIndex(Side());
    // A plain death leaves no ruin. It is chosen for a falling upgrade, for two kinds of killing
    // shot and for explosions of damage class 4 or 10. Without a killer, the upgrade test alone
    // decides.
    bool plain = IsFallingUpgrade(this) != 0;
    if (killer) {
        const uint8_t k = killer->m_kind;
        plain = plain || k == kKindKsatStrike || k == kKindAnvilShot;
        // The kind has to be tested first, as the cast below is unchecked.
        if (k == kKindExplosion) {
            const int32_t damageClass = static_cast<Explosion*>(killer)->m_damageClass;
            plain =
                plain || damageClass == kFragmentingDamageClassA || damageClass == kFragmentingDamageClassB;
        }
    }
    if (!plain) {
        ThrowRuin(modelIndex);
        return;
    }
    int32_t fragments = 0;
    const FragmentRecord* records = nullptr;
    StructureFragments(m_kind, modelIndex, &fragments, &records);
    Explode(kPlainDeathEffect, kPlainDeathBursts, -1);
    SpawnFragments(fragments, records, 0.0f, kFragmentLift, 0.0f);
}

// Stops the fires while their pointers are still held, then empties the slots and frees the
// points, so the object keeps no link to them after the base removal.
void Structure::Remove() {
    for (FireEffect*& fire : m_fires) {
        if (fire) fire->Stop();
        fire = nullptr;
    }
    std::fill(m_firePointFree.begin(), m_firePointFree.end(), 1);
    m_burningFires = 0;
    BasicObject::Remove();
}

int32_t Structure::Load(SaveStream& stream) {
    // Fire pointers from before the load must not survive it. The tick handler lights fires again
    // from the hit points, at its next 16-tick check while the building is seen.
    ClearFires();
    return BasicObject::Load(stream);
}
