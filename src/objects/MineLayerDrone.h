#pragma once
#include <cstdint>

#include "world/Projectile.h"

class WeaponSpec;

// The Wraith's mine layer (kind 17): it flies off, stops, hovers 500 units above the ground, spins up
// and tilts, and then throws mine shots round itself every 17 ticks. After as many mines as its
// weapon's life, or 1960 ticks, it bursts and leaves one last mine under itself. Not a shot: it only
// bursts as one. Nothing aims at it.
class MineLayerDrone : public Projectile {
public:
    static constexpr int32_t kMostTicks = 1960;
    static constexpr float kHoverHeight = 500.0f;

    MineLayerDrone(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount,
                   Art* art);
    explicit MineLayerDrone(const MineLayerDrone* prototype);

    using Projectile::Launch;
    void Launch(int32_t id, const float* point, int32_t yaw, int32_t pitch, int32_t roll, WeaponSpec* spec,
                BasicObject* owner);

    void TakeHit(BasicObject* hitter, float vx, float vy, float vz, const float* contact) override;
    void HandleUniverseTick() override;
    void OnTerrainHit(const float* normal) override; // held at its hover height, never removed
    void Advance() override;
    void ApplyGravity() override;

    // One throw: 1 when a mine shot left.
    int32_t DropMine();
    // The burst of its own weapon and, when that was made, its debris.
    void Impact(const float* point, BasicObject* hitObject, int32_t onTerrain);

    BasicObject* m_owner = nullptr;
    int32_t m_ownerId = 0;
    int32_t m_launchTick = 0;
    WeaponSpec* m_spec = nullptr; // its life is the number of mines
    int32_t m_lastDropTick = 0;
    int32_t m_minesLaid = 0;
};

BasicObject* CopyMineLayerDrone(const BasicObject* prototype);

// The weapon of the mines a side's drones lay: the Wraith's drone mines; null for other sides.
WeaponSpec* DroneMineSpec(const BasicObject* drone);
