#pragma once
#include <cstdint>

#include "world/StaticObject.h"

// A small prop of the landscape (kind 176): trees, rocks and the like. It stands upright on the
// ground and blocks; the Wraith flattens the tree-like ones and only damages the rock-like ones, an
// AAV flattens any. Its hit points and armour come from its subtype's record.
class WorldProp : public StaticObject {
public:
    static constexpr int32_t kSubtypes = 15;
    static constexpr uint32_t kFlags = kFlagNeverTarget;

    WorldProp(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount, Art* art,
              int32_t subtype);
    explicit WorldProp(const WorldProp* prototype);

    void Place(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll) override;
    void TakeHit(BasicObject* hitter, float xSpeed, float ySpeed, float zSpeed,
                 const float* contact) override;
    void Die(BasicObject* killer) override;
    int32_t GetMaxHitPoints() override;
    int32_t GetDamageReduction() override;
    int32_t GetArmourLevel() override;

    // Rocks (2 to 4, 12 to 14) stand up to the Wraith; the rest fall under it.
    static bool IsRockLike(int32_t subtype);

    int32_t m_subtype = 0;
};
