/*
 * Gives landscape buildings their hit points, damage reduction and armour, looked up by subtype in
 * the stat records, while placement goes through Structure with terrain fitting switched on.
 */
#include "objects/Scenery.h"

#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/StatRecords.h"
#include "world/StatTables.h"

namespace {

constexpr int32_t kFitToTerrain = 1;
constexpr int32_t kHalfHealthArmour = 11;

// Reads the subtype's record as a row of 32-bit words; the methods below take word 0 as hit
// points, 1 as damage reduction and 2 as armour. A subtype outside 0 to 3 gives 0, but the word is
// not checked.
int32_t StatOf(int32_t subtype, int32_t word) {
    if (subtype < 0 || subtype >= Scenery::kSubtypes) return 0;
    return reinterpret_cast<const int32_t*>(&gSceneryStats[subtype])[word];
}

} // namespace

Scenery::Scenery(const float* halfExtents, float radius, const CollisionPolygon* faces, int32_t faceCount,
                 const PointList& aimPoints, const PointList& firePoints, Art* art, int32_t subtype)
    : Structure(halfExtents, radius, faces, faceCount, aimPoints, firePoints, art), m_subtype(subtype) {
    m_kind = kKindSceneryBuilding;
}

Scenery::Scenery(const Scenery* prototype) : Structure(prototype), m_subtype(prototype->m_subtype) {
    m_kind = kKindSceneryBuilding;
}

void Scenery::Place(int32_t id, const float* position, int32_t yaw, int32_t pitch, int32_t roll) {
    PlaceStructure(id, position, yaw, pitch, roll, kFitToTerrain);
}

int32_t Scenery::GetMaxHitPoints() {
    return StatOf(m_subtype, 0);
}

int32_t Scenery::GetDamageReduction() {
    return StatOf(m_subtype, 1);
}

// With the damage-boost cheat, a building of the level (no id yet) keeps its armour, and one of
// another side than the side being updated has none.
int32_t Scenery::GetArmourLevel() {
    if (gArmourCheat) {
        if (m_id == 0) return StatOf(m_subtype, 2);
        if (gCurrentPlayer && Side() != gCurrentPlayer->m_side) return 0;
    }
    // Comparing the maximum with twice the hit points avoids a rounded half: with a maximum of
    // 101, 50 points left give armour 11 and 51 keep the record's value. A dead building keeps the
    // record's value too.
    if (m_id != 0 && m_hitPoints > 0 && GetMaxHitPoints() >= 2 * m_hitPoints) return kHalfHealthArmour;
    return StatOf(m_subtype, 2);
}

int32_t Scenery::GetModelIndex(int32_t) const {
    return m_subtype;
}
