#pragma once
#include <cstddef>
#include <cstdint>

#include "frame/GameHeap.h"
#include "frame/Matrix34.h"
#include "render/CollisionSphere.h"
#include "world/ListNode.h"

class Art;
class Mover;
class SaveStream;
struct ModelMesh;
struct MovementPath;
struct FragmentRecord;
struct SmokeParams;
struct SprayParams;

// Flag bits every world object may carry.
enum : uint32_t {
    kFlagMoves = 0x1,
    kFlagProjectile = 0x2,
    kFlagWeaponShot = 0x4,
    kFlagUnit = 0x40,
    kFlagReportsAttacks = 0x80,
    kFlagHardPoint = 0x100,
    // Aimed at and aimed from a height above its position (the collision centre offset's y); counts
    // as hovering in the target tests. The tank family keeps a turret heading of its own besides.
    kFlagAimHeight = 0x200,
    kFlagSecondLayer = 0x400,
    kFlagNeverTarget = 0x800,
    kFlagQuietHardPoint = 0x20000,
    kFlagLeavingWorld = kFlagQuietHardPoint, // the same bit: an object on its way out through a teleport
    kFlagKeepDrawnSpheres = 0x40000,
    kFlagKeepWorldSpheres = 0x80000,
    kFlagUnitBuilding = 0x100000, // a production pad: it releases units and may hold a group
    kFlagHidden = 0x200000,
    kFlagDrawnSpheresDone = 0x400000,
    kFlagWorldSpheresDone = 0x800000,
};

// Root of everything in the battlefield. The bank makes one prototype per kind and model index
// and copies instances from it; Remove hands an instance back to its prototype's free list.
class BasicObject : public ListNode {
public:
    BasicObject();
    BasicObject(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount,
                Art* art);
    explicit BasicObject(const BasicObject* prototype);
    ~BasicObject() override;

    GAME_HEAP_OPERATORS

    virtual void Place(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll);
    virtual void UpdateOrientation() {}
    virtual void UpdateCollisionShape() {}
    virtual void Die(BasicObject* killer);
    virtual void CreditKill(BasicObject* killer);
    virtual void Explode(int32_t explosionType, int32_t count, int32_t sound);
    virtual void SpawnFragments(int32_t, const FragmentRecord*, float, float, float) {}
    virtual void Remove();
    virtual int32_t CollidesWith(BasicObject* other, float* contact);
    virtual int32_t CollidesWithMoving(Mover* other, float* contact, const float* reference);
    virtual void TakeHit(BasicObject* hitter, float xSpeed, float ySpeed, float zSpeed, const float* contact);
    virtual void SpawnDebris(const ModelMesh* mesh, const Matrix34* matrix, float xSpeed, float ySpeed,
                             float zSpeed, int32_t step, int32_t life);
    virtual void HandleUniverseTick() {}
    // The point to aim at on the object as seen from the viewer's point (null: from nowhere in
    // particular); a plain object answers its position.
    virtual void GetPosition(float* out, const float* viewer);
    virtual int16_t GetAnimState() { return 0; }
    virtual void Draw() {}
    virtual int32_t GetMaxHitPoints();
    virtual int32_t GetDamageReduction();
    virtual int32_t GetArmourLevel();
    virtual BasicObject* NextLiveInList();
    virtual void FollowPath(const MovementPath*) {}
    virtual void Announce(int32_t) {}
    // A hard point of the citadel whose tower this object is was hit (a unit's quiet time starts again).
    virtual void OnCitadelAttacked() {}
    virtual int32_t RamDamage(BasicObject* rammer);
    virtual int32_t IsBoosted() { return 0; }
    virtual int32_t Checksum();
    virtual void FitToTerrain(float* position, int32_t yaw);
    virtual void Save(SaveStream& stream);
    // 0 when the record cannot be used (a short read, or a position outside the world); the
    // object is then left out of the world.
    virtual int32_t Load(SaveStream& stream);
    virtual void OnLoaded() {}

    void InsertInList(BasicObject* head);
    BasicObject* UnlinkFromList();
    int32_t IsInsideWorld() const;
    // The four corners of the object's footprint (half extents x and z, turned by the yaw) round a
    // position, as x, z pairs: where FitToTerrain samples the ground besides the centre.
    void FootprintCorners(const float* position, int32_t yaw, float corners[4][2]) const;
    int32_t IsSpaceFree(const float* point) const;
    int32_t IsSpaceFreeOnLand(const float* point) const;
    int32_t IsSpaceFreeExcept(const float* point, const BasicObject* ignored) const;
    // A smoke puff of the parameter set at the point, for this object's side; with a chance n above 0
    // only when one table value r gives (int)(n x r) = 0. 1 when a puff was made.
    int32_t SpawnSmokePuff(const float* point, int32_t chanceDivisor, const SmokeParams* params);
    // A particle spray at the point for this object's side; 1 when one was made.
    int32_t SpawnParticleSpray(const float* point, const float* velocity, float size,
                               const SprayParams* params, int32_t yaw, int32_t pitch, int32_t roll);

    int32_t Side() const { return m_id & 0x3f; }
    // The height offset: the collision centre offset's y, how far above the ground under it an object's
    // centre stands. Units aim from it, and are placed and tested for room at it.
    float HeightOffset() const { return m_halfExtents[1]; }

    uint8_t m_kind = 0;
    uint32_t m_flags = 0;
    int32_t m_id = 0;
    float m_position[3] = {0.0f, 0.0f, 0.0f};
    int16_t m_yaw = 0;
    int16_t m_pitch = 0;
    int16_t m_roll = 0;
    float m_halfExtents[3] = {0.0f, 0.0f, 0.0f};
    float m_radius = 0.0f;
    CollisionSphere* m_spheres = nullptr;
    float* m_worldSpheres = nullptr;
    int16_t m_sphereCount = 0;
    BasicObject* m_sideNext = nullptr;
    BasicObject* m_sidePrev = nullptr;
    BasicObject* m_prototype = nullptr;
    Art* m_art = nullptr;
    int32_t m_hitPoints = 0;
    int32_t m_damageReduction = 0;
    int32_t m_armourLevel = 0;

private:
    int32_t IsSpaceFreeImpl(const float* point, const BasicObject* ignored) const;
    void ReportAttack(BasicObject* hitter);
};

// The damage a hitter does to a victim (by the hitter's kind, WorldEvents::HitDamage), after the
// victim's reduction.
int32_t ComputeDamage(BasicObject* victim, BasicObject* hitter);
// A damage product as an int: held at the int range, and 0 for a value that is not a number.
int32_t DamageFrom(float product);

extern int32_t gArmourCheat;
