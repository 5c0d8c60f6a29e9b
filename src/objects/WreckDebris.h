#pragma once
#include <cstdint>

#include "render/FragmentRecord.h"
#include "render/WreckModelRegistry.h"
#include "world/Projectile.h"

class FireEffect;
class OtfModelArt;
class SaveStream;
struct ModelMesh;

// Wreck flags: what a piece does.
enum : uint32_t {
    kWreckAirborne = 0x0001,        // moves under projectile physics; cleared when it comes to rest
    kWreckExplodes = 0x0002,        // dies with an explosion and debris chunks
    kWreckLifeFromLanding = 0x0004, // no self-destruction while airborne; the life counts from landing
    kWreckFallingAircraft = 0x0008, // rolls, speeds up, sinks slowly, whines, is announced
    kWreckNoSmoke = 0x0010,
    kWreckNoFire = 0x0020,
    kWreckSplashed = 0x0040,
    kWreckCrater = 0x0080,       // leaves a crater when it dies on the ground
    kWreckDelayedBlast = 0x0100, // waits for the blast delay, then is thrown into the air
    kWreckHardened = 0x0200,     // ordinary hits do not damage it
    kWreckSmallBlasts = 0x0400,  // small explosions break out on its surface
    kWreckSilentDeath = 0x0800,
    kWreckMaybeNoFire = 0x1000, // at launch three chances in four of kWreckNoFire
    kWreckTimeless = 0x2000,    // never destroys itself by time
    kWreckFragile = 0x4000,     // 10 hit points, and any contact destroys it
};

constexpr int32_t kCarriedFires = 4;

// A falling aircraft's whine: 1 at the ground rising to 3 at 3000 units above it and higher.
float AircraftWhinePitch(float heightAboveGround);

// What remains of something large that was destroyed (kind 10): a projectile carrying a copy of one of
// the destroyed object's meshes. By its wreck flags it flies off and tumbles, bounces, lands and burns,
// smokes, falls from the sky as a downed aircraft, or stands where a building stood as a burning ruin,
// and at the end of its life explodes, throws its own fragments and leaves a crater. Not saved.
class WreckDebris : public Projectile {
public:
    static constexpr int32_t kSpheres = 20;

    // The prototype of a size class, on a run-time model of that class's room.
    explicit WreckDebris(int16_t sizeClass);
    explicit WreckDebris(const WreckDebris* prototype);

    using Projectile::Launch;
    // The mesh (shared with its registry entry or the destroyed object), the collision spheres in
    // model space (shared too) and their count. A mesh larger than the piece's class is not taken.
    void Start(const ModelMesh* mesh, CollisionSphere* spheres, int32_t sphereCount);
    // 0: the mesh's own size; else the wanted radius.
    void SetScale(float size);
    virtual void Launch(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll, float vx,
                        float vy, float vz, int32_t bounces, int32_t life, int32_t wreckFlags,
                        int32_t sourceId, int32_t blastDelay);
    void SetSource(int32_t fragmentCount, const FragmentRecord* fragments, int16_t deathSound, float pushX,
                   float pushY, float pushZ);
    // Takes a destroyed building's burning fires: each into the slot of the same number.
    void TakeFires(FireEffect** slots, int32_t* burningCount);
    virtual void StartOwnFire();

    void UpdateOrientation() override;
    void Die(BasicObject* killer) override;
    void Remove() override;
    void TakeHit(BasicObject* hitter, float vx, float vy, float vz, const float* contact) override;
    void HandleUniverseTick() override;
    void Draw() override;
    int32_t GetMaxHitPoints() override;
    void Save(SaveStream&) override {}
    int32_t Load(SaveStream&) override { return 1; }
    void OnTerrainHit(const float* normal) override; // hitting the ground
    void UpdateModelMatrix() override;
    void ApplyGravity() override;

    const ModelMesh* Mesh() const;

    int16_t m_bounces = 0;
    int32_t m_timeStamp = 0;
    int32_t m_life = 0;
    int32_t m_sourceId = 0;
    int32_t m_wreckFlags = 0;
    float m_scale = 1.0f;
    FireEffect* m_ownFire = nullptr;
    int32_t m_ownFireId = 0;
    FireEffect* m_carriedFires[kCarriedFires] = {};
    int32_t m_carriedFireIds[kCarriedFires] = {};
    int32_t m_carriedFireCount = 0;
    int32_t m_fallChannel = -1;
    int32_t m_fragmentCount = 0;
    const FragmentRecord* m_fragments = nullptr;
    float m_fragmentPush[3] = {0.0f, 0.0f, 0.0f};
    int16_t m_deathSound = -1;
    int32_t m_blastDelay = 0;

private:
    void StopFallSound();
    float FallPitch() const;
    void SmallBlast();
    void Smoke();
    // A vertex of the mesh in the world (through the piece's matrix).
    void WorldVertex(int32_t index, float* out) const;
};
