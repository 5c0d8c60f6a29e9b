#pragma once
#include <cstdint>

#include "world/Mover.h"

// Base of every thinking unit.
// Stand-in: built with the AI units. Think and the orders come with them.
class AI : public Mover {
public:
    using Mover::Mover;
    virtual void Think() {}

    int32_t m_ticksSinceHit = 0;
    // How far the unit looks for enemies, in world units.
    int32_t m_searchRange = 0;
    // How far above its position the unit aims from, for the classes flagged kFlagAimFromOffset.
    float m_heightOffset = 0.0f;
    // The turret's world heading, for the classes flagged kFlagOwnTurretHeading.
    int16_t m_turretHeading = 0;
};

// Whether the unit's current order is an attack (ATTACK, ATTACK_RANGE or ATTACK_ROCK_HOP) with a
// target.
// Stand-in: built with the AI units. Until they come no unit carries an order.
inline int32_t IsOrderAttack(const AI*) {
    return 0;
}
