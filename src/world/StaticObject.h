#pragma once
#include <cstdint>

#include "world/BasicObject.h"

// Objects that stay where they are placed. The pose goes straight into the art's model matrix,
// which serves drawing and collision alike.
class StaticObject : public BasicObject {
public:
    StaticObject() { m_flags &= ~kFlagMoves; }
    StaticObject(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount,
                 Art* art)
        : BasicObject(halfExtents, radius, spheres, sphereCount, art) {
        m_flags &= ~kFlagMoves;
    }
    explicit StaticObject(const StaticObject* prototype) : BasicObject(prototype) { m_flags &= ~kFlagMoves; }

    void UpdateOrientation() override;
    void UpdateCollisionShape() override;
    void SpawnFragments(int32_t count, const FragmentRecord* records, float xSpeed, float ySpeed,
                        float extra) override;
    void HandleUniverseTick() override {}
    void Draw() override;

    void ThrowFragments(int32_t count, const FragmentRecord* records, float xSpeed, float ySpeed, float extra,
                        int32_t launchFlags);

private:
    // The pose matrix when there is no art to hold it.
    Matrix34 PoseMatrix() const;
};
