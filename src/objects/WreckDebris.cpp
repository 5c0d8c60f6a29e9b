#include "objects/WreckDebris.h"

// Stand-in: built with the wreck pieces. No run-time model yet.
void WreckDebris::Start(const ModelMesh*, CollisionSphere*, int32_t) {}

// Stand-in: built with the wreck pieces. Launched without spins of its own.
void WreckDebris::Launch(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll,
                         float vx, float vy, float vz, int32_t, int32_t life, int32_t wreckFlags,
                         int32_t sourceId, int32_t) {
    m_life = life;
    m_wreckFlags = wreckFlags;
    m_sourceId = sourceId;
    LaunchWithVelocity(id, position, yaw, pitch, roll, vx, vy, vz, 0, 0, 0);
}

// Stand-in: built with the wreck pieces. WreckSizeClass and WreckModelMesh: the wreck-model registry is
// empty.
int16_t WreckSizeClass(int32_t) {
    return 0;
}
const ModelMesh* WreckModelMesh(int32_t) {
    return nullptr;
}
