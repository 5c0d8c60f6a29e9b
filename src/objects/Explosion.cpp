#include "objects/Explosion.h"

#include "world/TickLoop.h"

void Explosion::Detonate(int32_t id, const float* position, BasicObject* source, int32_t sourceKind, int32_t,
                         float, float, int32_t damage, int32_t damageClass, float, int32_t flags, int32_t,
                         int32_t, float, int32_t) {
    m_startTick = gCurrentTick;
    m_damage = damage;
    m_damageClass = damageClass;
    m_explosionFlags = static_cast<uint8_t>(flags);
    m_source = source;
    m_sourceId = source ? source->m_id : 0;
    m_sourceKind = static_cast<uint8_t>(sourceKind);
    Place(id, position, 0, 0, 0);
}
