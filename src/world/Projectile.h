/*
 * Holds the velocity and spin of a flying object and makes the steps of its tick virtual, so a
 * subclass can change gravity, the advance or the ground test and keep the order set by Move.
 * Velocity and spin are amounts per tick.
 */
#pragma once
#include <cstdint>

#include "world/Mover.h"

// Everything that flies ballistically: gravity, one step of flight, the hits it causes and the
// ground, once per tick.
class Projectile : public Mover {
public:
    Projectile() { m_flags |= kFlagMoves | kFlagProjectile; }
    Projectile(const float* halfExtents, float radius, CollisionSphere* spheres, int16_t sphereCount,
               Art* art)
        : Mover(halfExtents, radius, spheres, sphereCount, art) {
        m_flags |= kFlagMoves | kFlagProjectile;
    }
    // Velocity and spin are not taken from the prototype; a copy has none until it is launched.
    explicit Projectile(const Projectile* prototype) : Mover(prototype) {
        m_flags |= kFlagMoves | kFlagProjectile;
    }

    void Draw() override;
    void Move() override;
    virtual void Launch(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll,
                        float speed);
    virtual void LaunchWithVelocity(int32_t id, const float* position, int32_t yaw, int32_t pitch,
                                    int32_t roll, float xSpeed, float ySpeed, float zSpeed, int32_t yawSpin,
                                    int32_t pitchSpin, int32_t rollSpin);
    virtual int32_t HitTerrain(float* normal);
    virtual void Advance();
    // Applied before the step, so a level shot falls 4 units in the first tick and 8 in the
    // second.
    virtual void ApplyGravity() { m_velocity[1] -= 4.0f; }

    float m_velocity[3] = {0.0f, 0.0f, 0.0f};
    int16_t m_yawSpin = 0;
    int16_t m_rollSpin = 0;
    int16_t m_pitchSpin = 0;

private:
    void PlaceFlying(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll);
};
