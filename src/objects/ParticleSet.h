#pragma once
#include <cstdint>

#include "render/Art.h"
#include "render/PolygonRecord.h"

struct SprayParams;

// The drawable of a particle spray: up to its capacity of coloured points that start near the centre
// of a unit sphere (scaled to the spray's size by the art matrix), fly outward in random directions
// within a cone, die when they leave the sphere, and change colour over time. Their random numbers
// come from the shared table through an index of the sets' own, so the lock-step draws are untouched.
class ParticleSet : public Art {
public:
    explicit ParticleSet(int32_t capacity);
    explicit ParticleSet(const ParticleSet* prototype); // the same capacity, no points
    ~ParticleSet() override;
    ParticleSet(const ParticleSet&) = delete;
    ParticleSet& operator=(const ParticleSet&) = delete;

    Art* Clone() const override;
    void Draw() override;

    void Init(const SprayParams& params);
    // One tick of the points; the colour moves on while colourChanging holds.
    void Update(int32_t sprayFlags, bool colourChanging);

    int32_t m_capacity = 0;
    int32_t m_activeCount = 0;
    float* m_local = nullptr;       // capacity x 3
    float* m_velocity = nullptr;    // capacity x 3
    float* m_transformed = nullptr; // capacity x 3, view space
    uint8_t* m_alive = nullptr;     // capacity
    int32_t m_colour = 0;           // 16.16 palette index
    int32_t m_colourStep = 0;
    // What the renderer draws: the alive points of the transformed array, in the palette colour.
    PolygonRecord m_record{};
};

// The sets' own read index into the shared random table; back to 0 at every mission's start
// (objects/MissionState.h).
extern int32_t gParticleTableIndex;
