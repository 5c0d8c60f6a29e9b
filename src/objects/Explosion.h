#pragma once
#include <cstdint>

#include "world/Mover.h"

// A blast (kind 65). Its damage and class are read by the victims' damage rule.
// Stand-in: built with the explosions.
class Explosion : public Mover {
public:
    using Mover::Mover;
    void Detonate(int32_t id, const float* position, BasicObject* source, int32_t sourceKind,
                  int32_t sizeType, float width, float secondSize, int32_t damage, int32_t damageClass,
                  float radius, int32_t flags, int32_t smokeKind, int32_t dentPeriod, float dentDepth,
                  int32_t dentRadius);

    int32_t m_startTick = 0;
    int32_t m_damage = 0;
    int32_t m_damageClass = 0;
    uint8_t m_explosionFlags = 0; // bit 1: spares its own side
    BasicObject* m_source = nullptr;
    int32_t m_sourceId = 0;
    uint8_t m_sourceKind = 0;
};
