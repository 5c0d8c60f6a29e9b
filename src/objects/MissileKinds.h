#pragma once
#include <cstdint>

#include "objects/Missile.h"
#include "world/ObjectBank.h"

// The cupid (kind 7): on its first tick it becomes three, the two new ones a little below and above it;
// all three then home. It leaves no trail.
class CupidMissile : public Missile {
public:
    static constexpr float kSplitLift = 0.025f; // of the speed, up and down

    CupidMissile(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount,
                 Art* art);
    explicit CupidMissile(const CupidMissile* prototype);

    void HandleUniverseTick() override { Move(); }
    void Advance() override;
    void ApplyGravity() override;
    void LaunchFromMount(int32_t id, const float* point, int32_t yaw, int32_t pitch, int32_t roll,
                         WeaponSpec* spec, BasicObject* owner) override;
};

// The helix salvo (kind 8): each missile of a burst starts at its own place round the muzzle and homes
// hard, on the side's lock when there is one.
class HelixMissile : public Missile {
public:
    static constexpr float kTurnStep = 6.0f;

    HelixMissile(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount,
                 Art* art);
    explicit HelixMissile(const HelixMissile* prototype);

    void HandleUniverseTick() override;
    void Advance() override;
    void LaunchSpread(int32_t id, const float* point, int32_t yaw, int32_t pitch, int32_t roll,
                      WeaponSpec* spec, BasicObject* owner, float f) override;
};

// The hive (kind 20): it climbs for 32 ticks, jumps aside by a random step, then homes.
class HiveMissile : public Missile {
public:
    static constexpr int32_t kClimbTicks = 32;
    static constexpr float kClimb = 3.5f;

    HiveMissile(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount,
                Art* art);
    explicit HiveMissile(const HiveMissile* prototype);

    void HandleUniverseTick() override;
    void Advance() override;
    void ApplyGravity() override;
    void LaunchFromMount(int32_t id, const float* point, int32_t yaw, int32_t pitch, int32_t roll,
                         WeaponSpec* spec, BasicObject* owner) override;
};

// The tomahawk (kind 21): it homes on the side's lock (the Wraith's) or its launcher's target.
class TomahawkMissile : public Missile {
public:
    static constexpr float kTurnStep = 5.0f;

    TomahawkMissile(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount,
                    Art* art);
    explicit TomahawkMissile(const TomahawkMissile* prototype);

    void HandleUniverseTick() override;
    void LaunchFromMount(int32_t id, const float* point, int32_t yaw, int32_t pitch, int32_t roll,
                         WeaponSpec* spec, BasicObject* owner) override;
};

// The prototype of a missile kind (6, 7, 8, 20, 21) with its copy constructor, or null for other kinds.
BasicObject* MakeMissilePrototype(uint8_t kind, const float* extents, float radius, CollisionSphere* spheres,
                                  int16_t sphereCount, Art* model, ObjectBank::CopyConstructor* copy);
