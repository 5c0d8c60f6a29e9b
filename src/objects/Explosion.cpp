#include "objects/Explosion.h"

#include "world/TickLoop.h"

// Stand-in: built with the explosions. Placed with its damage only; its look comes with them.
void Explosion::Detonate(int32_t id, const float* position, BasicObject* source, int32_t sourceKind, int32_t,
                         float width, float, int32_t damage, int32_t damageClass, float radius, int32_t flags,
                         int32_t, int32_t, float, int32_t) {
    // The blast reaches as far as the sprite is wide unless a radius is given.
    m_radius = radius != 0.0f ? radius : width / 2.0f;
    m_startTick = gCurrentTick;
    m_damage = damage;
    m_damageClass = damageClass;
    m_explosionFlags = static_cast<uint8_t>(flags);
    m_source = source;
    m_sourceId = source ? source->m_id : 0;
    m_sourceKind = static_cast<uint8_t>(sourceKind);
    Place(id, position, 0, 0, 0);
}
