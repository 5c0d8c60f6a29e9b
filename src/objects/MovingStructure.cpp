#include "objects/MovingStructure.h"

#include "frame/SaveStream.h"
#include "objects/NamedStructure.h"
#include "objects/Upgrade.h"
#include "render/Terrain.h"
#include "render/WorldSize.h"
#include "world/ContactRecord.h"
#include "world/PlayerBase.h"

namespace {
constexpr int32_t kAnnounceDestroyed = 1;
constexpr int32_t kBadlyHurtArmour = 11;
} // namespace

void MovingStructure::Remove() {
    if (m_hitPoints < 1) Announce(kAnnounceDestroyed);
    Mover::Remove();
    if (Upgrade* upgrade = m_upgrade) {
        m_upgrade = nullptr;
        upgrade->OnStructureRemoved();
    }
}

void MovingStructure::PoseAndPush() {
    UpdateOrientation();
    UpdateCollisionShape();
    if (!IsWorldPoint(m_position[0], m_position[2])) return;
    CollideWithNeighbours(m_position);
    for (ContactRecord* c = m_contacts; c; c = static_cast<ContactRecord*>(c->m_next)) {
        TakeHit(c->m_other, 0.0f, 0.0f, 0.0f, c->m_point);
        c->m_other->TakeHit(this, 0.0f, 0.0f, 0.0f, c->m_point);
        // A building brought down by the contact has left the world with its contacts.
        if (m_hitPoints <= 0) return;
    }
    ReleaseContacts();
}

void MovingStructure::RemoveQuietly() {
    Mover::Remove();
    m_upgrade = nullptr;
}

int32_t MovingStructure::GetDamageReduction() {
    return (m_state & kSwitchedOff) ? 0 : BasicObject::GetDamageReduction();
}

int32_t MovingStructure::GetArmourLevel() {
    if (gArmourCheat && m_id != 0 && gCurrentPlayer && Side() != gCurrentPlayer->m_side) return 0;
    if (m_state & kSwitchedOff) return 0;
    if (m_id != 0 && m_hitPoints > 0 && GetMaxHitPoints() >= 2 * m_hitPoints) return kBadlyHurtArmour;
    return BasicObject::GetArmourLevel();
}

void MovingStructure::Save(SaveStream& stream) {
    stream.WriteChar(static_cast<char>(m_state));
    Mover::Save(stream);
}

int32_t MovingStructure::Load(SaveStream& stream) {
    char state = 0;
    stream.ReadChar(state);
    m_state = static_cast<uint8_t>(state);
    return Mover::Load(stream);
}

void MovingStructure::PlaceWithUpgrade(int32_t id, float* position, int32_t yaw, int32_t pitch, int32_t roll,
                                       Upgrade* upgrade, int32_t fit) {
    m_upgrade = upgrade;
    m_state = 0;
    if (fit) position[1] = GetTerrainHeight(position[0], position[2]) + m_halfExtents[1];
    Mover::Place(id, position, yaw, pitch, roll);
}

void MovingStructure::SetSwitchedOff(int32_t off) {
    m_state = static_cast<uint8_t>(off ? (m_state | kSwitchedOff) : (m_state & ~kSwitchedOff));
    m_damageReduction = GetDamageReduction();
    m_armourLevel = GetArmourLevel();
}
