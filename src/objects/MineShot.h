#pragma once
#include <cstdint>

#include "objects/Shot.h"

// A mine thrown by the mine layer's drone (kind 18): it arcs from the drone to a landing point chosen
// on the ground, 35 units a tick at first and 5 % faster every tick, and becomes a ground mine at that
// point. Its arc is a parabola over the straight ground track that meets the landing point's terrain.
class MineShot : public Shot {
public:
    MineShot(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount, Art* art);
    explicit MineShot(const MineShot* prototype);

    using Shot::Launch;
    void Launch(int32_t id, const float* start, const float* landing, float distance, WeaponSpec* spec,
                BasicObject* owner);

    void TakeHit(BasicObject* hitter, float vx, float vy, float vz, const float* contact) override;
    void OnTerrainHit(const float* normal) override; // lays the mine at the landing point
    void Draw() override;
    void Advance() override;
    void ApplyGravity() override;
    int32_t IsExpired() override { return 0; } // it ends only on a contact or on the ground

    // The arc's height over a point of the ground track.
    float ArcHeight(float x, float z) const;

    float m_start[3] = {0.0f, 0.0f, 0.0f};
    float m_landing[3] = {0.0f, 0.0f, 0.0f};
    // The arc's slope term k lives in m_velocity[1], which the mine shot does not fly by.
};

BasicObject* CopyMineShot(const BasicObject* prototype);
