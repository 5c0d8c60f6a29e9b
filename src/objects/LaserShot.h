#pragma once
#include <cstdint>

#include "objects/Shot.h"

// The bolt of every laser weapon (kind 2): it keeps the orientation it was launched with whatever its
// velocity does, and spins about its axis only in the drawing. A heavy turret's bolts leave a glow.
class LaserShot : public Shot {
public:
    static constexpr int32_t kDrawnSpinPerTick = 128;

    LaserShot(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount,
              Art* art);
    explicit LaserShot(const LaserShot* prototype);

    void UpdateOrientation() override;
    void UpdateCollisionShape() override;
    void Move() override;
    void UpdateModelMatrix() override;
};

// The laser glow a heavy turret's bolt leaves each tick.
struct SprayParams;
extern const SprayParams kLaserGlow;

BasicObject* CopyLaserShot(const BasicObject* prototype);
