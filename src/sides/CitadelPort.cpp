#include "sides/CitadelPort.h"

#include "frame/Installed.h"
#include "objects/Upgrade.h"
#include "sides/CitadelPlayer.h"
#include "world/BasicObject.h"

namespace {
constinit Installed<CitadelPort> gPort;
Citadel** gMissionCitadels = nullptr;
int32_t gMissionCitadelCount = 0;
} // namespace

CitadelPort& Citadels() {
    return gPort.Get();
}

void SetCitadelPort(CitadelPort* port) {
    gPort.Set(port);
}

// Stand-in: built with the citadels. Their own table takes its place.
void SetMissionCitadels(Citadel** table, int32_t count) {
    gMissionCitadels = table && count > 0 ? table : nullptr;
    gMissionCitadelCount = gMissionCitadels ? count : 0;
}

// Stand-in: built with the citadels.
int32_t CitadelPort::SumUpgrades(Citadel*) {
    return 0;
}

// Stand-in: built with the citadels.
void CitadelPort::UpdateCitadel(Citadel*) {}

// Stand-in: built with the citadels.
int32_t CitadelPort::CitadelCount() {
    return gMissionCitadelCount;
}

// Stand-in: built with the citadels.
Citadel* CitadelPort::CitadelByNumber(int32_t number) {
    return number >= 0 && number < gMissionCitadelCount ? gMissionCitadels[number] : nullptr;
}

// Stand-in: built with the citadels. The citadel's position, or the origin.
void CitadelPort::CitadelCentre(Citadel* citadel, float* point) {
    for (int32_t i = 0; i < 3; ++i) point[i] = citadel && citadel->m_position ? citadel->m_position[i] : 0.0f;
}

// Stand-in: built with the citadels.
int32_t CitadelPort::CaptureTick(Citadel*) {
    return 0;
}

// Stand-in: built with the citadels. No record of its own yet.
void CitadelPort::SaveCitadel(Citadel*, SaveStream&) {}

// Stand-in: built with the citadels. Only gives the citadel to the side.
int32_t CitadelPort::LoadCitadel(Citadel* citadel, SaveStream&, CitadelPlayer& side) {
    citadel->m_owner = &side;
    side.AddOwnedCitadel(citadel);
    return 1;
}

// Stand-in: built with the citadels. Reports no tower.
int32_t CitadelPort::InstallUpgrade(Citadel*, int32_t, int32_t) {
    return 3;
}

// Stand-in: built with the citadels.
void CitadelPort::SellUpgrade(Citadel*, int32_t) {}

// Stand-in: built with the citadels. The four slots, each where its building or its citadel stands.
int32_t CitadelPort::HardPointCount(Citadel*) {
    return 4;
}

// Stand-in: built with the citadels.
void CitadelPort::HardPointPosition(Citadel* citadel, int32_t index, float* xz) {
    xz[0] = xz[1] = 0.0f;
    const Upgrade* item = index >= 0 && index < 4 ? citadel->m_slots[index] : nullptr;
    const float* at = item && item->m_structure ? item->m_structure->m_position : citadel->m_position;
    if (!at) return;
    xz[0] = at[0];
    xz[1] = at[2];
}

// Stand-in: built with the citadels. No citadel has one yet.
int32_t CitadelPort::CallInSquare(Citadel*, float*) {
    return 0;
}

// Stand-in: built with the citadels. An item with a structure is online.
int32_t CitadelPort::IsTowerOnline(Upgrade* item) {
    return item && item->m_structure ? 1 : 0;
}
