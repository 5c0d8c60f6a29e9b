/*
 * Gives the sides one replaceable access point to the citadels. Citadels() returns the port in
 * use, and the default methods here forward to the citadel records or to the global citadel table.
 * Some of them accept a null citadel and answer with a neutral value, while saving, loading,
 * installing, selling and the hard-point queries need a real one.
 */
#include "sides/CitadelPort.h"

#include "frame/Installed.h"
#include "objects/CitadelTurretUpgrade.h"
#include "objects/Upgrade.h"
#include "sides/CitadelPlayer.h"
#include "world/BasicObject.h"

namespace {
// Constant initialisation puts the holder in place before any dynamic initialiser runs, so
// start-up code can already ask for the port.
constinit Installed<CitadelPort> gPort;
} // namespace

CitadelPort& Citadels() {
    return gPort.Get();
}

void SetCitadelPort(CitadelPort* port) {
    gPort.Set(port);
}

int32_t CitadelPort::SumUpgrades(Citadel* citadel) {
    return citadel ? citadel->SumUpgrades() : 0;
}

void CitadelPort::UpdateCitadel(Citadel* citadel) {
    if (citadel) citadel->UpdateAll();
}

int32_t CitadelPort::CitadelCount() {
    // The leading :: selects the global function; without it the method would call itself without
    // end. CitadelByNumber needs it for the same reason.
    return ::CitadelCount();
}

Citadel* CitadelPort::CitadelByNumber(int32_t number) {
    return ::CitadelByNumber(number);
}

// The middle of the call-in square; a record without one stands where its base does.
void CitadelPort::CitadelCentre(Citadel* citadel, float* point) {
    // A negative first bound marks a record without a square, the same test CallInSquare uses.
    // With neither a square nor a base position, all three coordinates become 0.
    const bool claimed = citadel && citadel->m_claim[0] >= 0.0f;
    for (int32_t i = 0; i < 3; ++i)
        point[i] = claimed                          ? citadel->m_centre[i]
                   : citadel && citadel->m_position ? citadel->m_position[i]
                                                    : 0.0f;
}

int32_t CitadelPort::CaptureTick(Citadel* citadel) {
    return citadel ? citadel->m_captureTick : 0;
}

void CitadelPort::SaveCitadel(Citadel* citadel, SaveStream& stream) {
    citadel->Save(stream);
}

int32_t CitadelPort::LoadCitadel(Citadel* citadel, SaveStream& stream, CitadelPlayer& side) {
    return citadel->Load(stream, &side);
}

void CitadelPort::RelinkCitadel(Citadel* citadel) {
    if (citadel) citadel->Relink();
}

int32_t CitadelPort::InstallUpgrade(Citadel* citadel, int32_t type, int32_t slot) {
    return citadel->InstallUpgrade(type, slot);
}

void CitadelPort::SellUpgrade(Citadel* citadel, int32_t slot) {
    citadel->SellUpgrade(slot);
}

int32_t CitadelPort::HardPointCount(Citadel* citadel) {
    return citadel->m_slotCount;
}

// Where a slot's building stands, else the slot itself (the base slot: where the citadel stands).
void CitadelPort::HardPointPosition(Citadel* citadel, int32_t index, float* xz) {
    // Zeroed first, so an index out of range or a missing base position yields 0, 0 instead of
    // leaving the caller's values unset.
    xz[0] = xz[1] = 0.0f;
    if (index < 0 || index >= citadel->m_slotCount) return;
    const Upgrade* item = citadel->m_slots[index];
    const float* at = item && item->m_structure ? item->m_structure->m_position
                      : index == 0              ? citadel->m_position
                                                : citadel->m_slotPositions[index];
    if (!at) return;
    // Positions are x, height, z; the height is left out, so element 2 goes into xz[1].
    xz[0] = at[0];
    xz[1] = at[2];
}

int32_t CitadelPort::CallInSquare(Citadel* citadel, float* bounds) {
    // On 0 the bounds are left unwritten, so callers must test the result before reading them.
    if (!citadel || citadel->m_claim[0] < 0.0f) return 0;
    for (int32_t i = 0; i < 4; ++i) bounds[i] = citadel->m_claim[i];
    return 1;
}

// A tower is online once it has landed and finished rising.
int32_t CitadelPort::IsTowerOnline(Upgrade* item) {
    // The cast gives null both for an empty slot and for an item that is not a tower, and either
    // one counts as not online.
    auto* tower = dynamic_cast<CitadelTurretUpgrade*>(item);
    return tower && tower->IsOnline() ? 1 : 0;
}
