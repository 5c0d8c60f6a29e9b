#include "objects/Effects.h"

void DebrisChunk::Launch(int32_t id, const float* point, int32_t, int32_t, float xSpeed, float ySpeed,
                         float zSpeed, int32_t, int32_t, int32_t) {
    float velocity[3] = {xSpeed, ySpeed, zSpeed};
    LaunchWithVelocity(id, point, 0, 0, 0, velocity[0], velocity[1], velocity[2], 0, 0, 0);
}

void SmokePuff::Start(int32_t id, const float* point, int32_t) {
    Launch(id, point, 0, 0, 0, 0.0f);
}

void ParticleSpray::Start(int32_t id, const float* point, int32_t, int32_t, int32_t, int32_t, int32_t,
                          int32_t) {
    Place(id, point, 0, 0, 0);
}
