#pragma once
#include <cstdint>

#include "world/Projectile.h"

// The bomber's bomb (kind 4): it falls with drag and bursts with its bomber's stats where it meets the
// ground or an enemy. Nothing aims at it, and its own side's and allied objects do not set it off.
class Bomb : public Projectile {
public:
    Bomb(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount, Art* art);
    explicit Bomb(const Bomb* prototype);

    void TakeHit(BasicObject* hitter, float vx, float vy, float vz, const float* contact) override;
    void OnTerrainHit(const float* normal) override;
    // Drag: each horizontal component one unit nearer zero a tick, and one unit more downward.
    void ApplyGravity() override;

    using Projectile::Launch;
    virtual void Launch(int32_t id, const float* point, int32_t yaw, int32_t pitch, int32_t roll, float vx,
                        float vy, float vz, int32_t yawSpin, int32_t pitchSpin, int32_t rollSpin,
                        BasicObject* owner);
    // The blast with the bomber's stats (the maxima when its bomber is boosted) and a crater.
    void Explode(const float* point);

    BasicObject* m_owner = nullptr;
    int32_t m_ownerId = 0;
};

// The copy constructor the object bank files for the bomb.
BasicObject* CopyBomb(const BasicObject* prototype);
