#include "objects/Effects.h"

// Stand-in: built with the debris chunks.
void DebrisChunk::Launch(int32_t id, const float* point, int32_t, int32_t size, float xSpeed, float ySpeed,
                         float zSpeed, int32_t variant, int32_t ownerId, int32_t) {
    m_size = size;
    m_variant = variant;
    m_ownerId = ownerId;
    LaunchWithVelocity(id, point, 0, 0, 0, xSpeed, ySpeed, zSpeed, 0, 0, 0);
}

// Stand-in: built with the smoke puffs.
void SmokePuff::Start(int32_t id, const float* point, int32_t) {
    Launch(id, point, 0, 0, 0, 0.0f);
}

// Stand-in: built with the particle sprays.
void ParticleSpray::Start(int32_t id, const float* point, int32_t, int32_t, int32_t, int32_t, int32_t,
                          int32_t) {
    Place(id, point, 0, 0, 0);
}
