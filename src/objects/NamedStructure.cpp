/*
 * Ties a hard-point building to its upgrade, from placement through the fall to removal, and
 * speaks its events to the local player. While the upgrade is not yet installed, a network game
 * draws the building at a predicted pose without touching its simulated one. The switched-off bit
 * in m_state overrides armour and damage reduction, and SetSwitchedOff refreshes the stored
 * copies. FindContacts builds the list of units and wreck pieces the building touches.
 */
#include "objects/NamedStructure.h"

#include "audio/SoundManager.h"
#include "frame/SaveStream.h"
#include "objects/Upgrade.h"
#include "render/Art.h"
#include "world/ContactRecord.h"
#include "world/Geometry.h"
#include "world/HumanSideState.h"
#include "world/MissionLink.h"
#include "world/Mover.h"
#include "world/ObjectKinds.h"
#include "world/PlayerBase.h"
#include "world/TickLoop.h"
#include "world/WorldGrid.h"

namespace {
constexpr int32_t kAnnounceDestroyed = 1;
} // namespace

NamedStructure::NamedStructure(const float* halfExtents, float radius, const CollisionPolygon* faces,
                               int32_t faceCount, const PointList& aimPoints, const PointList& firePoints,
                               Art* art)
    : Structure(halfExtents, radius, faces, faceCount, aimPoints, firePoints, art) {
    m_flags |= kFlagHardPoint;
}

NamedStructure::NamedStructure(const NamedStructure* prototype) : Structure(prototype) {
    // Set here as well, so a copy is marked as a hard point whatever the base copies.
    m_flags |= kFlagHardPoint;
}

void NamedStructure::Remove() {
    // A building that still has hit points is being taken away, not destroyed, and goes
    // unannounced.
    if (m_hitPoints < 1) Announce(kAnnounceDestroyed);
    Structure::Remove();
    if (Upgrade* upgrade = m_upgrade) {
        // The member is emptied first, so a callback that reaches this building finds no upgrade
        // to notify again.
        m_upgrade = nullptr;
        upgrade->OnStructureRemoved();
    }
}

void NamedStructure::RemoveQuietly() {
    Structure::Remove();
    m_upgrade = nullptr;
}

// In a network game the display runs ahead of the simulation, so a building on its way down is drawn
// where it will be between ticks: hanging under its carrier, or carried on along its fall by the
// display's lead. Only the picture moves: the art's matrix is put back after drawing.
void NamedStructure::Draw() {
    const Upgrade* upgrade = m_upgrade;
    // The art is tested here because the code below reads and writes its matrix directly.
    if (!gNetworkGame || !upgrade || upgrade->m_state == Upgrade::kInstalled || !m_art) {
        Structure::Draw();
        return;
    }
    const Matrix34 kept = m_art->m_modelMatrix;
    if (const BasicObject* carrier = upgrade->Carrier()) {
        // Only the position is replaced; the rotation stays as it was. A carrier at height 500
        // with a hang distance of 60 draws the building at 440.
        m_art->m_modelMatrix.m[0][3] = carrier->m_position[0];
        m_art->m_modelMatrix.m[1][3] = carrier->m_position[1] - upgrade->m_hangDistance;
        m_art->m_modelMatrix.m[2][3] = carrier->m_position[2];
    } else {
        // The lead is in ticks. With a lead of 2, a fall velocity of -15 draws the building 30
        // lower and a yaw spin of 8 turns it 16 further.
        const int32_t lead = gFrameTick - gAllowedTick;
        float at[3];
        for (int a = 0; a < 3; ++a)
            at[a] = m_position[a] + static_cast<float>(lead) * upgrade->m_fallVelocity[a];
        MakePoseMatrix(&m_art->m_modelMatrix, m_yaw + lead * upgrade->m_spin[0],
                       m_pitch + lead * upgrade->m_spin[1], m_roll + lead * upgrade->m_spin[2], at);
    }
    Structure::Draw();
    m_art->m_modelMatrix = kept;
}

int32_t NamedStructure::GetDamageReduction() {
    return (m_state & kSwitchedOff) ? 0 : BasicObject::GetDamageReduction();
}

int32_t NamedStructure::GetArmourLevel() {
    // With the cheat on, placed buildings of sides other than the current player's report 0 before
    // their own state is looked at.
    if (gArmourCheat && m_id != 0 && gCurrentPlayer && Side() != gCurrentPlayer->m_side) return 0;
    if (m_state & kSwitchedOff) return 0;
    return Structure::GetArmourLevel();
}

void NamedStructure::Save(SaveStream& stream) {
    stream.WriteChar(static_cast<char>(m_state));
    Structure::Save(stream);
}

int32_t NamedStructure::Load(SaveStream& stream) {
    char state = 0;
    // Read before the base's data, in the order Save wrote it.
    stream.ReadChar(state);
    m_state = static_cast<uint8_t>(state);
    return Structure::Load(stream);
}

void NamedStructure::PlaceWithUpgrade(int32_t id, const float* position, int32_t yaw, int32_t pitch,
                                      int32_t roll, Upgrade* upgrade, int32_t fit) {
    m_state = 0;
    PlaceStructure(id, position, yaw, pitch, roll, fit);
    // Stored after the placement, so PlaceStructure runs while the member still has its earlier
    // value.
    m_upgrade = upgrade;
}

void NamedStructure::SetSwitchedOff(int32_t off) {
    m_state = static_cast<uint8_t>(off ? (m_state | kSwitchedOff) : (m_state & ~kSwitchedOff));
    // The getters read m_state, so the bit has to change before the two stored values are worked
    // out again.
    m_damageReduction = GetDamageReduction();
    m_armourLevel = GetArmourLevel();
}

// Searches the nine squares around the building. The records come from gContactPool and pass to
// the caller in the reverse of the order found; null means no contact.
ContactRecord* NamedStructure::FindContacts() {
    ContactRecord* list = nullptr;
    ListNode** squares = GetSurroundingSquares(m_position[0], m_position[2]);
    for (int32_t s = 0; s < 9; ++s) {
        // A square's first entry is only the head of its list, so the walk starts at the one after
        // it. A missing square counts as empty.
        for (ListNode* node = squares && squares[s] ? squares[s]->m_next : nullptr; node;
             node = node->m_next) {
            auto* other = static_cast<BasicObject*>(node);
            if (other == this) continue;
            // Only units and wreck pieces count, and of those, rising blockers and upgrades still
            // falling are passed over.
            if (!(other->m_flags & kFlagUnit) && other->m_kind != kKindWreckPiece) continue;
            if (other->m_kind == kKindRisingBlocker || IsFallingUpgrade(other)) continue;
            float point[3];
            if (!CollidesWith(other, point)) continue;
            auto* record = static_cast<ContactRecord*>(gContactPool.Get());
            // An empty pool ends the search of this square; contacts already listed are kept.
            if (!record) break;
            record->m_other = other;
            for (int a = 0; a < 3; ++a) record->m_point[a] = point[a];
            record->m_next = list;
            list = record;
        }
    }
    return list;
}

void AnnounceHardPointBuilding(const BasicObject* building, int32_t classRow, int32_t event) {
    constexpr int32_t kSayIncoming = 127, kSayAt = 93, kSayDestroyed = 94, kSayOnline = 96;
    HumanSideState* local = gLocalPlayer ? gLocalPlayer->Human() : nullptr;
    // Only the local player hears this, and only about buildings of their own side.
    if (!local || SideOfId(building->m_id) != gLocalPlayer) return;
    if (event != kAnnounceDestroyed && event != 3) return;
    int32_t column = 0, row = 0;
    WorldToOverheadCell(building, &column, &row);
    gSoundManager.StopSpeech();
    // The line spoken first is also the one remembered below. For class row 40, a destruction says
    // 40, 93, the cell, 94, and event 3 says 127, 40, 93, the cell, 96.
    const int32_t first = event == kAnnounceDestroyed ? classRow : kSayIncoming;
    const int32_t started =
        event == kAnnounceDestroyed
            ? gSoundManager.StartSpeech(classRow, kSayAt, column, row, kSayDestroyed)
            : gSoundManager.StartSpeech(kSayIncoming, classRow, kSayAt, column, row, kSayOnline);
    // Speech that did not start leaves the record of the last line and its tick unchanged.
    if (started) {
        local->m_lastSpeech = static_cast<int16_t>(first);
        local->m_lastSpeechTick = gCurrentTick;
    }
}
