#pragma once
#include <cstdint>

#include "world/Projectile.h"

struct ModelMesh;

// A flying wreck piece (kind 10).
// Stand-in: built with the wreck pieces.
class WreckDebris : public Projectile {
public:
    using Projectile::Launch;
    using Projectile::Projectile;

    void Start(const ModelMesh* mesh, CollisionSphere* spheres, int32_t sphereCount);
    void SetScale(float scale) { m_scale = scale; }
    virtual void Launch(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll, float vx,
                        float vy, float vz, int32_t bounces, int32_t life, int32_t wreckFlags,
                        int32_t sourceId, int32_t blastDelay);

    float m_scale = 0.0f;
    int32_t m_life = 0;
    int32_t m_wreckFlags = 0;
    int32_t m_sourceId = 0;
};

// The wreck-model registry: the bank model index (size class) and mesh of a wreck model.
int16_t WreckSizeClass(int32_t wreckIndex);
const ModelMesh* WreckModelMesh(int32_t wreckIndex);
