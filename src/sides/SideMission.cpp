/*
 * Runs the sides' steps at a mission's start and end over gPlayerTable, whose entries may be null.
 * Active sides are chained from gPlayerList through m_next; the other steps walk the table itself,
 * so they don't depend on that chain.
 */
#include "sides/SideMission.h"

#include "sides/CitadelPlayer.h"
#include "sides/Player.h"

void ResetSidesForMission() {
    for (Player* side : gPlayerTable)
        if (side) side->m_stats.Reset();
    ResetAlliances();
}

void LinkSidesInPlay() {
    gPlayerList = nullptr;
    for (Player* side : gPlayerTable) {
        if (!side || !side->m_active) continue;
        side->m_next = gPlayerList;
        gPlayerList = side;
    }
}

void UnlinkSidesInPlay() {
    for (Player* side = gPlayerList; side;) {
        // Read before the link is cleared, or the walk would stop after one side.
        Player* next = side->m_next;
        side->m_next = nullptr;
        side = next;
    }
    gPlayerList = nullptr;
}

void ClearSidesMission() {
    UnlinkSidesInPlay();
    for (Player* side : gPlayerTable)
        if (side && side->m_active) side->ClearMission();
}

void LeaveSidesMission() {
    gSidesInPlay = 0;
    for (Player* side : gPlayerTable) {
        if (!side || !side->m_active) continue;
        // The shift binds before the or: sides 0 and 2 give 1 | 4 = 5. The cast keeps sides 0 to 7
        // only.
        gSidesInPlay = static_cast<uint8_t>(gSidesInPlay | 1u << side->m_side);
        side->LeaveMission();
    }
}

// The sides keep their owned citadels in plain lists: each is emptied here (the citadels themselves
// go with the mission's table).
void FreeCitadelLists() {
    // Ends only because RemoveOwnedCitadel shortens the list on each pass.
    for (Player* side : gPlayerTable)
        if (auto* owner = dynamic_cast<CitadelPlayer*>(side))
            while (!owner->OwnedCitadels().empty()) owner->RemoveOwnedCitadel(owner->OwnedCitadels().front());
}
