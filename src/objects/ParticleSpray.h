#pragma once
#include <cstdint>

#include "world/Mover.h"

class ParticleSet;
class SaveStream;

// What a caller wants of a spray.
struct SprayParams {
    int32_t flags;            // kSprayGravity, kSprayDrag
    float speedMin, speedMax; // point speed, spray radii a tick
    float startMin, startMax; // point start distance from the centre, spray radii
    float yawMin, yawMax;     // degrees
    float pitchMin, pitchMax; // degrees
    int32_t pointCount;
    int16_t life; // ticks
    uint8_t colourStart, colourEnd;
    int16_t colourTime; // ticks over which the colour moves from start to end
};
enum : int32_t {
    kSprayGravity = 0x1, // the spray falls
    kSprayDrag = 0x2,    // the spray and its points slow down
};

constexpr int32_t kSprayPoints = 300;

// A burst of coloured points (kind 66): sparks and fragments. The world object flies with its own
// velocity, drag and gravity, and carries a ParticleSet of up to 300 points. Started through
// BasicObject::SpawnParticleSpray.
class ParticleSpray : public Mover {
public:
    ParticleSpray(); // the prototype
    explicit ParticleSpray(const ParticleSpray* prototype);

    void Start(int32_t id, const float* position, const float* velocity, float size,
               const SprayParams& params, int32_t yaw, int32_t pitch, int32_t roll);

    void HandleUniverseTick() override;
    void Draw() override;
    void Save(SaveStream&) override {}
    int32_t Load(SaveStream&) override { return 1; }

    ParticleSet* Points() const;

    float m_velocity[3] = {0.0f, 0.0f, 0.0f};
    int32_t m_startTick = 0;
    int32_t m_sprayFlags = 0;
    int16_t m_life = 0;
    int16_t m_colourTime = 0;
};
