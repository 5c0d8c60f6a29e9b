#pragma once
#include <cstdint>

#include "objects/Shot.h"

// The Wraith's lobbed grenade (kind 13): a spinning shell on a high arc that bursts where it lands or
// hits into three shells a third of a turn apart, each of which bursts into one more; seven
// explosions in all.
class MortarShell : public Shot {
public:
    static constexpr int32_t kFiredGeneration = 2;

    MortarShell(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount,
                Art* art);
    explicit MortarShell(const MortarShell* prototype);

    void LaunchFromMount(int32_t id, const float* point, int32_t yaw, int32_t pitch, int32_t roll,
                         WeaponSpec* spec, BasicObject* owner) override;
    void LaunchChild(int32_t id, const float* point, int32_t yaw, WeaponSpec* spec, BasicObject* owner,
                     int32_t generation);
    void TakeHit(BasicObject* hitter, float vx, float vy, float vz, const float* contact) override;
    void OnTerrainHit(const float* normal) override;
    void ApplyGravity() override;
    // The shells it bursts into; the number made.
    int32_t Split();

    int32_t m_generation = 0; // 2 fired, 1 its first children, 0 the last
};

BasicObject* CopyMortarShell(const BasicObject* prototype);

// The pitch a fired shell leaves at: 113 lower, but never below -70.
int32_t MortarLaunchPitch(int32_t pitch);
