#pragma once
#include <cstdint>

#include "objects/Shot.h"

// The anvil (kind 22): it appears 5000 units above its target point in a shower of sparks, falls
// straight down following the Wraith's locked target, crushes everything on its way and lands as a
// piece of wreckage.
class AnvilShot : public Shot {
public:
    static constexpr float kDropHeight = 5000.0f;
    static constexpr float kUnlockedReach = 2500.0f;

    AnvilShot(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount,
              Art* art);
    explicit AnvilShot(const AnvilShot* prototype);

    void LaunchFromMount(int32_t id, const float* point, int32_t yaw, int32_t pitch, int32_t roll,
                         WeaponSpec* spec, BasicObject* owner) override;
    void TakeHit(BasicObject* hitter, float vx, float vy, float vz, const float* contact) override;
    void Draw() override;
    void OnTerrainHit(const float* normal) override; // becomes wreckage
    void Move() override;

    // The edge of the shadow under it: none from its drop height, growing as it falls.
    float ShadowSize() const;

    BasicObject* m_target = nullptr;
    int32_t m_targetId = 0;
};

BasicObject* CopyAnvilShot(const BasicObject* prototype);
