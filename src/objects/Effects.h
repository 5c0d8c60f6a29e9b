#pragma once
#include <cstdint>

#include "world/Projectile.h"

// Debris chunk (kind 5), smoke puff (67) and particle spray (66): the world core only starts them.
// Stand-in: built with the debris chunks.
class DebrisChunk : public Projectile {
public:
    using Projectile::Projectile;
    void Launch(int32_t id, const float* point, int32_t style, int32_t size, float xSpeed, float ySpeed,
                float zSpeed, int32_t variant, int32_t ownerId, int32_t unused);
    void SetLife(int32_t life) { m_life = static_cast<int16_t>(life); }
    int16_t m_life = 0;
    int32_t m_size = 0;
    int32_t m_variant = 0;
    int32_t m_ownerId = 0;
};

// Stand-in: built with the smoke puffs.
class SmokePuff : public Projectile {
public:
    using Projectile::Projectile;
    void Start(int32_t id, const float* point, int32_t style);
};

// Stand-in: built with the particle sprays.
class ParticleSpray : public Mover {
public:
    using Mover::Mover;
    void Start(int32_t id, const float* point, int32_t a, int32_t size, int32_t b, int32_t c, int32_t d,
               int32_t e);
};
