#pragma once
#include <cstdint>

#include "world/Projectile.h"

// The bomber's countermeasure flare (kind 14): it drifts at its launch velocity for 96 ticks trailing
// smoke. Homing missiles take it for a target without their cone test and keep to it while it burns.
class Projectile14 : public Projectile {
public:
    static constexpr int32_t kLifeTicks = 96;

    Projectile14(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount,
                 Art* art);
    explicit Projectile14(const Projectile14* prototype);

    void TakeHit(BasicObject* hitter, float vx, float vy, float vz, const float* contact) override;
    void HandleUniverseTick() override;
    void OnTerrainHit(const float* normal) override;
    void ApplyGravity() override {}

    using Projectile::Launch;
    virtual void Launch(int32_t id, const float* point, int32_t yaw, int32_t pitch, int32_t roll, float vx,
                        float vy, float vz, int32_t yawSpin, int32_t pitchSpin, int32_t rollSpin,
                        BasicObject* owner);

    int32_t m_launchTick = 0;
    BasicObject* m_owner = nullptr;
    int32_t m_ownerId = 0;
};

// Flag bit of the flare that homing missiles read.
constexpr uint32_t kFlagDecoy = 0x10000;

// The copy constructor the object bank files for the flare.
BasicObject* CopyFlare(const BasicObject* prototype);
